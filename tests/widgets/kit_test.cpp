// Opening a kit from the main window's menu: the kit asked for, the kit dialog over it (rows,
// a sound played on click, a key captured from a real key press, rows dropped), Substituir and
// Acrescentar on a real Keys.txt with the keys playing at once, and kits that cannot be opened.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/DialogInputs.h"
#include "app/KeyMap.h"
#include "app/Unit1.h"
#include "dialogs/KitPreview.h"
#include "engine/TrkDSMixerChannel.h"
#include "mainwindow_fixture.h"
#include "platform/gui/FlatButton.h"
#include "platform/gui/OpenFilePrompt.h"
#include "platform/gui/PlainLabel.h"
#include "platform/gui/SkinnedFrame.h"
#include "platform/preview/WavePreview.h"
#include "support/message_box_recorder.h"
#include "support/prompt_recorder.h"
#include "testkit/SoundFiles.h"
#include "testkit/WidgetTestMain.h"

using mainwindow::Engine;
using mainwindow::Holds;
using mainwindow::kRate;
using mainwindow::ProgramFolder;

namespace {

using Sound = std::vector<std::int16_t>;

// The number of frames one Render() call takes. The test sounds last a full second, so a sound
// started by a key is still playing in the following blocks, which lets a test start a second key
// over it and check the mix.
constexpr std::uint32_t kBlock = 4410;  // 100 ms

// Takes the place of the sound preview: it plays nothing, keeps the path it was given and reports
// success. A click on a sound in the dialog can then be checked by its path, in the order of the
// clicks. The second argument is ignored.
struct PreviewRecorder : platform::WavePreview {
    bool PlaySound(const std::string& path, std::uint32_t) override {
        paths.push_back(path);
        return true;
    }
    std::vector<std::string> paths;
};

// Reads the texts of one column from the top row down. Each cell of the column must hold an item,
// because item() gives null for a cell without one and the result is used unchecked.
QStringList Column(const TFrmKitPreview& dialog, int column) {
    QStringList texts;
    for (int row = 0; row < dialog.Table->rowCount(); ++row) {
        texts << dialog.Table->item(row, column)->text();
    }
    return texts;
}

// The click goes to the viewport, not to the table: a table view receives its cell clicks there,
// and visualItemRect() gives the cell's place in viewport coordinates. The cell needs an item and
// must be in the visible part of the table.
void ClickCell(TFrmKitPreview& dialog, int row, int column) {
    QTableWidget* table = dialog.Table;
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualItemRect(table->item(row, column)).center());
}

// The main window on a key map written at test time, with the open-file prompt, the preview
// and the message boxes in the test's hands.
class Stage {
  public:
    // The two sounds and Keys.txt are written before the window is made, so the window starts with
    // the keys 65 (A) and 68 (D) bound. Tests that expect no change count on these two channels.
    Stage() {
        // Within this class Sound means the member function, which hides the sample vector type of
        // the same name. That type therefore has to be written ::Sound here.
        Sound(std::string("a.wav"), 1);
        Sound(std::string("d.wav"), 2);
        program_.WriteKeys({"65;a.wav", "68;d.wav"});
        window_ = std::make_unique<TFrmCenter>();
        window_->show();
    }
    // The window is closed while the engine, the prompt, the preview and the message box recorder
    // still exist, since members are destroyed after this body has run.
    ~Stage() { window_->close(); }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    // A quiet mono noise file in the program folder (folders made as needed).
    ::Sound Sound(const std::string& name, std::uint32_t seed,
                  testkit::SoundFileType type = testkit::SoundFileType::WavS16) {
        ::Sound samples = testkit::NoiseSamples(1, kRate, 1.0, seed);
        // A quarter of full scale leaves room for mixing. One sample is at most 8192 in size, so
        // two sounds at once stay within 16384 and the sum is not clipped at 32767, which would
        // spoil an exact comparison with the expected mix.
        for (std::int16_t& sample : samples) sample = static_cast<std::int16_t>(sample / 4);
        // Writing a file does not make its folder, so "kit/kick.wav" needs kit made first. A
        // folder that is already there is left as it is.
        std::filesystem::create_directories(std::filesystem::path(File(name)).parent_path());
        testkit::WriteSamples(File(name), type, 1, kRate, samples);
        return samples;
    }

    std::string File(const std::string& name) const { return program_.File(name); }
    // Read from the disk at each call, so comparing two results shows whether the file was really
    // rewritten. The text includes the "\r\n" line ends.
    std::string Keys() const { return program_.Folder().Read("Keys.txt"); }

    // Opens `path` through the menu item; `drive` gets the kit dialog while it is shown and
    // must close it. Returns whether a kit dialog was shown.
    bool OpenKit(const std::string& path, const std::function<void(TFrmKitPreview&)>& drive) {
        // The answer has to be in place before the trigger below, because the menu item asks the
        // prompt during that call.
        prompt_.answer = QString::fromStdString(path);
        bool shown = false;
        // trigger() does not return while the modal dialog is open, so the work on the dialog is
        // queued beforehand. The zero timer fires inside the dialog's own event loop, where
        // activeModalWidget() is the kit dialog. With no kit dialog open the cast gives null and
        // `shown` stays false.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TFrmKitPreview*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return;
            shown = true;
            drive(*dialog);
            // A failing QCOMPARE returns from `drive` alone, skipping the button click that would
            // have closed the dialog. Without this reject() the trigger would go on waiting and
            // the test run would hang instead of reporting the failure.
            if (dialog->isVisible()) dialog->reject();  // a failed check leaves it open
        });
        window_->AbrirKit1->trigger();
        return shown;
    }

    TFrmCenter& Window() { return *window_; }
    PromptRecorder& Prompt() { return prompt_; }
    PreviewRecorder& Preview() { return preview_; }
    const MessageBoxRecorder& Boxes() const { return boxes_; }
    // Tells whether the code had a sound to play, so a test can check both a new binding and a
    // removed one: after Substituir, PlayKey(65) is false.
    bool PlayKey(int code) { return window_->PlayKey(static_cast<std::uint16_t>(code)); }
    ::Sound Render() { return engine_.RenderLeft(kBlock); }

  private:
    Engine engine_;  // first made, last gone: the channels' threads wait on its clock
    ProgramFolder program_;
    MessageBoxRecorder boxes_;
    PromptRecorder prompt_;
    PreviewRecorder preview_;
    // The replacements come after the prompt and preview they refer to and before the window.
    // Destruction runs the other way: the window goes first, then the replacements, then the
    // objects behind them. Moving these members would break that order.
    platform::Service<platform::OpenFilePrompt>::Replacement promptService_{prompt_};
    platform::Service<platform::WavePreview>::Replacement previewService_{preview_};
    // Held by pointer because the window may be made only after the constructor body has written
    // Keys.txt and the sounds.
    std::unique_ptr<TFrmCenter> window_;
};

}  // namespace

class KitTest : public QObject {
    Q_OBJECT

  private slots:
    void menuItemAsksForAFolderOrKitFileAndCancelChangesNothing() {
        Stage stage;
        const QList<QAction*> items = stage.Window().Opes1->actions();
        // The new item must stand directly below the one that lists the keys, so its index is one
        // higher.
        QCOMPARE(items.indexOf(stage.Window().AbrirKit1),
                 items.indexOf(stage.Window().ListarTeclas1) + 1);
        QCOMPARE(stage.Window().AbrirKit1->text(), QStringLiteral("Abrir kit…"));
        const std::string keys = stage.Keys();

        // Triggered directly, not through OpenKit(), which would give the prompt an answer. Left
        // without one, the prompt acts as a cancelled dialog.
        stage.Window().AbrirKit1->trigger();

        QCOMPARE(stage.Prompt().requests.size(), 1u);
        const platform::OpenFileRequest& request = stage.Prompt().requests[0];
        QVERIFY(request.foldersToo);
        QCOMPARE(request.nameFilters.size(), 1);
        QVERIFY2(request.nameFilters[0].contains("drumkit.xml") &&
                     request.nameFilters[0].contains("*.sfz"),
                 qPrintable(request.nameFilters[0]));
        QCOMPARE(stage.Keys(), keys);
        QVERIFY(stage.Boxes().Boxes().empty());
    }

    // A folder of samples: rows in name order with their proposed keys and the file that does
    // not play; a click plays, a captured key is taken (swapping with the row that had it), a
    // row is dropped, and Acrescentar rebinds only the kit's keys, which play at once.
    void folderKitIsPreviewedEditedAndAppended() {
        Stage stage;
        stage.Sound("kit/cowbell.wav", 11);
        const Sound hat = stage.Sound("kit/hat closed.wav", 12);
        const Sound kick = stage.Sound("kit/kick.wav", 13);
        stage.Sound("kit/snare.wav", 14);
        stage.Sound("kit/snare24.wav", 15, testkit::SoundFileType::WavS24);
        const std::string kit = stage.File("kit");

        // The checks run while the dialog is open, and the last click closes it. A failed check
        // ends just this lambda, but Qt Test still counts the test as failed.
        const bool shown = stage.OpenKit(kit, [&](TFrmKitPreview& dialog) {
            QCOMPARE(dialog.suiFrmKit->Caption(), QStringLiteral("Abrir kit: kit"));
            QCOMPARE(Column(dialog, TFrmKitPreview::kSoundColumn),
                     (QStringList{"cowbell", "hat closed", "kick", "snare", "snare24"}));
            // The four sounds that play have a proposed key each. The 24-bit file gets the "não
            // toca" text in the key column instead, and its reason follows the path in the file
            // column.
            QCOMPARE(Column(dialog, TFrmKitPreview::kKeyColumn),
                     (QStringList{"1", "S", "Space", "D", "não toca"}));
            QVERIFY(Column(dialog, TFrmKitPreview::kFileColumn)[4].endsWith(
                "snare24.wav (Invalid number of bits per sample.)"));

            ClickCell(dialog, 2, TFrmKitPreview::kSoundColumn);
            QCOMPARE(stage.Preview().paths, std::vector<std::string>{kit + "/kick.wav"});

            ClickCell(dialog, 0, TFrmKitPreview::kKeyColumn);
            QCOMPARE(dialog.Table->item(0, 0)->text(), QStringLiteral("Pressione"));
            QTest::keyClick(dialog.Table, Qt::Key_Q);
            // Row 0 took Q, which was free, so its old 1 is simply given up. Here "hat closed"
            // holds S and asks for D, which "snare" has, so the two rows exchange keys: D goes to
            // row 1 and S to row 3.
            ClickCell(dialog, 1, TFrmKitPreview::kKeyColumn);
            QTest::keyClick(dialog.Table, Qt::Key_D);
            QCOMPARE(Column(dialog, TFrmKitPreview::kKeyColumn),
                     (QStringList{"Q", "D", "Space", "S", "não toca"}));

            // The click on the sound selects the row that the remove button then drops. The S it
            // had just received goes with it, which is why 83 does not appear in Keys.txt below.
            ClickCell(dialog, 3, TFrmKitPreview::kSoundColumn);
            QTest::mouseClick(dialog.BtnRemover, Qt::LeftButton);
            QCOMPARE(Column(dialog, TFrmKitPreview::kSoundColumn),
                     (QStringList{"cowbell", "hat closed", "kick", "snare24"}));
            QTest::mouseClick(dialog.BtnAcrescentar, Qt::LeftButton);
        });

        QVERIFY(shown);
        // Key 65 is not in the kit and keeps its line. Key 68 (D) keeps its place with the kit's
        // file instead of d.wav, and the new codes 81 (Q) and 32 (Space) follow in row order. The
        // file that does not play adds no line.
        QCOMPARE(stage.Keys(), "65;a.wav\r\n68;" + kit + "/hat closed.wav\r\n81;" + kit +
                                   "/cowbell.wav\r\n32;" + kit + "/kick.wav\r\n");
        QVERIFY(stage.Boxes().Boxes().empty());
        QVERIFY(stage.PlayKey(32));
        QVERIFY(Holds(stage.Render(), kick));
        QVERIFY(stage.PlayKey(68));
        // The kick has already played one block when D is struck, so the second block must hold
        // the kick from frame 4410 on, mixed with the start of the hat.
        QVERIFY(Holds(stage.Render(), mainwindow::Mixed(kick, kBlock, hat, kBlock)));
        QVERIFY(stage.PlayKey(65));
        // D was bound to d.wav before, and no channel may still hold that file. The path is
        // upper-cased to match the form of the channels' names; in another form it would differ in
        // any case and prove nothing.
        for (const TrkDSMixerChannel* channel : stage.Window().Bindings().Channels()) {
            QVERIFY(channel->FileName() != LocaleUpperCase(stage.File("d.wav")));
        }
    }

    void sfzKitReplacesEveryBinding() {
        Stage stage;
        const Sound kick = stage.Sound("sfz/samples/bd.wav", 21);
        stage.Sound("sfz/samples/sd.wav", 22);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the kit is opened.
        std::ofstream(stage.File("sfz/kit.sfz"))
            << "<control> default_path=samples/\n<group> key=36 <region> sample=bd.wav\n"
               "<group> key=38 <region> sample=sd.wav\n";

        QVERIFY(stage.OpenKit(stage.File("sfz/kit.sfz"), [](TFrmKitPreview& dialog) {
            // In the General MIDI drum map note 36 is a bass drum and note 38 a snare. They are
            // proposed on Space and D, the same keys that the kick and snare of the folder kit
            // get.
            QCOMPARE(Column(dialog, TFrmKitPreview::kKeyColumn), (QStringList{"Space", "D"}));
            QTest::mouseClick(dialog.BtnSubstituir, Qt::LeftButton);
        }));

        const std::string samples = stage.File("sfz/samples/");
        // The paths include samples/, which comes from default_path and not from the sample names.
        // The old lines for 65 and 68 are gone: 68 is there again just because the kit uses it.
        QCOMPARE(stage.Keys(), "32;" + samples + "bd.wav\r\n68;" + samples + "sd.wav\r\n");
        QVERIFY(!stage.PlayKey(65));
        QCOMPARE(stage.Window().Bindings().Channels().size(), 2u);
        QVERIFY(stage.PlayKey(32));
        QVERIFY(Holds(stage.Render(), kick));
    }

    void cancelChangesNothing() {
        Stage stage;
        stage.Sound("kit/kick.wav", 31);
        const std::string keys = stage.Keys();
        QVERIFY(stage.OpenKit(stage.File("kit"), [](TFrmKitPreview& dialog) {
            QTest::mouseClick(dialog.BtnCancelar, Qt::LeftButton);
        }));
        QCOMPARE(stage.Keys(), keys);
        QCOMPARE(stage.Window().Bindings().Channels().size(), 2u);
    }

    void kitThatCannotBeOpenedIsNamedAndChangesNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("problem");
        QTest::newRow("not a kit") << "notes.txt"
                                   << "hello"
                                   << "Não é uma pasta de sons";
        // The name is that of a real kit file, but the XML ends with its elements still open, so
        // this row covers content that cannot be parsed.
        QTest::newRow("malformed xml") << "drumkit.xml"
                                       << "<drumkit_info><instrumentList>"
                                       << "Não é uma pasta de sons";
        // The file is well formed, yet neither sample is written by the test. A kit whose sounds
        // are all missing is refused before a dialog opens.
        QTest::newRow("all files missing") << "gone.sfz"
                                           << "<region> sample=a1.wav <region> sample=a2.wav"
                                           << "Nenhum som do kit toca";
    }

    void kitThatCannotBeOpenedIsNamedAndChangesNothing() {
        QFETCH(QString, name);
        QFETCH(QString, content);
        QFETCH(QString, problem);
        Stage stage;
        const std::string path = stage.File("bad/" + name.toStdString());
        // An output stream does not make folders, so without this the kit file would not be
        // written and the rows would test a missing file.
        std::filesystem::create_directories(stage.File("bad"));
        std::ofstream(path) << content.toStdString();
        const std::string keys = stage.Keys();

        // The callback may be empty because it must not run. OpenKit() returning false means that
        // no kit dialog was found.
        QVERIFY(!stage.OpenKit(path, [](TFrmKitPreview&) {}));

        QCOMPARE(stage.Boxes().Boxes().size(), 1u);
        const QString text = stage.Boxes().Boxes()[0].text;
        QVERIFY2(text.contains(QString::fromStdString(path)) && text.contains(problem),
                 qPrintable(text));
        QCOMPARE(stage.Keys(), keys);
        QCOMPARE(stage.Window().Bindings().Channels().size(), 2u);
    }

    // Every text the kit dialog shows is one it was handed.
    void kitDialogShowsTheTextsItIsHanded() {
        Stage stage;
        TKitTexts kit;
        kit.title = "Kit novo";
        kit.description = "Escolha";
        kit.keyColumn = "K";
        kit.soundColumn = "S";
        kit.fileColumn = "F";
        kit.notPlayable = "mudo";
        kit.noKey = "livre";
        kit.pressKey = "Tecle";
        kit.replace = "Trocar";
        kit.append = "Somar";
        kit.drop = "Tirar";
        kit.cancel = "Deixar";
        const std::string missing = "Sumiu", unused;
        std::string folder;
        const TDialogInputs inputs{.STR_ERROR = unused,
                                   .STR_FILE_NOTFOUND = missing,
                                   .STR_DEFINE_KEY = unused,
                                   .STR_CREATING_CHANNEL = unused,
                                   .SET_SETKEY = unused,
                                   .SET_PANEL_SETKEY1 = unused,
                                   .SET_PANEL_SETKEY2 = unused,
                                   .KitTexts = kit,
                                   .AppPath = unused,
                                   .OpenWaveDir = folder};
        // One row for each state of the key column: a row with key 'A' shows the letter, one
        // without a key shows "livre", and a missing file shows "mudo" there and "(Sumiu)" after
        // its name.
        std::vector<kits::KitRow> rows(3);
        rows[0].sound = {"Bumbo", "kick.wav"};
        rows[0].key = 'A';
        rows[1].sound = {"Caixa", "snare.wav"};
        rows[2].sound = {"Prato", "crash.wav"};
        rows[2].state = kits::SoundState::Missing;
        // Made directly, with the stage's main window frame as its first argument, so the texts
        // come from `inputs` and not from the ones the program has loaded.
        TFrmKitPreview dialog(*stage.Window().suiFrmCenter, "Meu kit", rows, inputs);
        dialog.show();

        QCOMPARE(dialog.suiFrmKit->Caption(), QStringLiteral("Kit novo: Meu kit"));
        QCOMPARE(dialog.LBL_Desc->text(), QStringLiteral("Escolha"));
        QStringList headers;
        for (int column = 0; column < dialog.Table->columnCount(); ++column) {
            headers << dialog.Table->horizontalHeaderItem(column)->text();
        }
        QCOMPARE(headers, (QStringList{"K", "S", "F"}));
        QCOMPARE(Column(dialog, TFrmKitPreview::kKeyColumn), (QStringList{"A", "livre", "mudo"}));
        QCOMPARE(Column(dialog, TFrmKitPreview::kFileColumn),
                 (QStringList{"kick.wav", "snare.wav", "crash.wav (Sumiu)"}));
        QCOMPARE((QStringList{dialog.BtnSubstituir->text(), dialog.BtnAcrescentar->text(),
                              dialog.BtnRemover->text(), dialog.BtnCancelar->text()}),
                 (QStringList{"Trocar", "Somar", "Tirar", "Deixar"}));
        ClickCell(dialog, 1, TFrmKitPreview::kKeyColumn);
        QCOMPARE(dialog.Table->item(1, TFrmKitPreview::kKeyColumn)->text(),
                 QStringLiteral("Tecle"));
    }
};

BATUKEY_WIDGET_TEST_MAIN(KitTest)

#include "kit_test.moc"
