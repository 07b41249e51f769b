// The key list dialog over a real key map: the items it shows, the click rule, deleting the
// selected bindings with their lines, Keys.txt and channels, and copying a path to the real
// clipboard. What still plays is checked on the samples the manual device renders.

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <map>

#include "app/KeyMap.h"
#include "app/Unit1.h"
#include "dialogs/SetKey.h"
#include "dialogs/Sobre.h"
#include "dialogs/uListaTeclas.h"
#include "engine/TrkDSMixerChannel.h"
#include "mainwindow_fixture.h"
#include "platform/gui/FlatListBox.h"
#include "platform/gui/PlainLabel.h"
#include "platform/gui/SkinnedFrame.h"
#include "support/message_box_recorder.h"
#include "testkit/SoundFiles.h"
#include "testkit/WidgetTestMain.h"

using mainwindow::Engine;
using mainwindow::Holds;
using mainwindow::kRate;
using mainwindow::ProgramFolder;

namespace {

using testkit::NoiseSamples;
using testkit::SoundFileType;
using testkit::WriteSamples;

using Sound = std::vector<std::int16_t>;

constexpr std::uint32_t kBlock = 4410;  // 100 ms
// A stopped channel fades its sound out over a few milliseconds; compare after that.
constexpr std::size_t kAfterFade = 441;

// A quiet mono noise file, so that several sounds mix without clipping; returns its samples.
Sound WriteQuietSound(const ProgramFolder& program, const std::string& name, std::uint32_t seed) {
    Sound samples = NoiseSamples(1, kRate, 1.0, seed);
    // Dividing by 4 keeps every sample within -8192..8191, so even four sounds at full scale add
    // up to at least -32768 and at most 32764, inside the 16-bit range.
    for (std::int16_t& sample : samples) sample = static_cast<std::int16_t>(sample / 4);
    WriteSamples(program.File(name), SoundFileType::WavS16, 1, kRate, samples);
    return samples;
}

// `frames` frames of every sound from `from` on, mixed.
Sound Mix(const std::vector<const Sound*>& sounds, std::size_t from, std::size_t frames) {
    // Reads `sounds[..][from + i]` unchecked, so every sound needs at least `from + frames`
    // samples. An empty list of sounds gives silence.
    Sound sum(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        // The sum is taken in `int` and narrowed only once it is complete; it is exact as long as
        // the sounds are quiet enough to fit 16 bits together.
        int value = 0;
        for (const Sound* sound : sounds) value += (*sound)[from + i];
        sum[i] = static_cast<std::int16_t>(value);
    }
    return sum;
}

QStringList ItemTexts(const TFrmListaTeclas& dialog) {
    QStringList texts;
    for (int i = 0; i < dialog.FlatListBox1->count(); ++i) {
        texts << dialog.FlatListBox1->item(i)->text();
    }
    return texts;
}

// The names of the loaded channels in the order the key map holds them. They come back in upper
// case, so a line with "a.wav" is expected as "A.WAV".
QStringList ChannelFileNames(TFrmCenter& window) {
    QStringList names;
    for (const TrkDSMixerChannel* channel : window.Bindings().Channels()) {
        names << QString::fromStdString(channel->FileName());
    }
    return names;
}

// Clicks the middle of the row, in viewport coordinates, so that the event takes the same way as a
// user's click. The row must exist, as `item(row)` is used unchecked. A click toggles the row's
// selection and makes it the current item.
void ClickItem(TFrmListaTeclas& dialog, int row) {
    platform::FlatListBox* list = dialog.FlatListBox1;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->item(row)).center());
}

// Clicks add up, because each one toggles its own row and leaves the others as they are: {0, 2}
// selects both rows, while {1, 0, 0} leaves only row 1 selected with row 0 as the current item.
void SelectItems(TFrmListaTeclas& dialog, const QList<int>& rows) {
    for (int row : rows) ClickItem(dialog, row);
}

// Whether "Deletar selecionados" and "Copiar nome do arquivo" are enabled.
QList<bool> MenuStates(const TFrmListaTeclas& dialog) {
    return {dialog.Deletarselecionado1->isEnabled(), dialog.Copiarnomedoarquivo1->isEnabled()};
}

// The expected pairs are in the order MenuStates returns: delete first, copy second.
const QList<bool> kEnabled{true, true};
const QList<bool> kDisabled{false, false};

// The main window on a key map written at test time, with the key list dialog shown beside it.
class Stage {
  public:
    Stage() = default;
    // The dialog was built on the window's bindings and frame, so it goes before the window.
    // `window_` is null when Open was never called.
    ~Stage() {
        dialog_.reset();
        if (window_) window_->close();
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    // Call this before Open: a line whose file is missing when the key map is loaded gets no
    // channel, and its key then plays nothing.
    Sound WriteSound(const std::string& name, std::uint32_t seed) {
        return WriteQuietSound(program_, name, seed);
    }

    // Writes Keys.txt, creates the main window (which loads it) and shows the dialog.
    void Open(const std::vector<std::string>& lines) {
        program_.WriteKeys(lines);
        window_ = std::make_unique<TFrmCenter>();
        dialog_ = std::make_unique<TFrmListaTeclas>(window_->Bindings(), *window_->suiFrmCenter);
        dialog_->show();
    }

    // These accessors dereference the window and the dialog, so they are valid only after Open.
    // Program, Boxes and WriteSound work before it too.
    TFrmCenter& Window() { return *window_; }
    KeyBindings& Bindings() { return window_->Bindings(); }
    TFrmListaTeclas& Dialog() { return *dialog_; }
    const ProgramFolder& Program() const { return program_; }
    const MessageBoxRecorder& Boxes() const { return boxes_; }

    // Returns false when the key has no sound to play, which is how the tests see that a deleted
    // binding is really gone.
    bool PlayKey(int code) { return window_->PlayKey(static_cast<std::uint16_t>(code)); }
    // Each call goes on where the last one ended: after one block of 4410 frames, the next call
    // returns the sounds from frame 4410 on.
    Sound Render(std::uint32_t frames) { return engine_.RenderLeft(frames); }

  private:
    Engine engine_;  // first made, last gone: the channels' threads wait on its clock
    // Declared before the window and the dialog, so the folder with Keys.txt and the sounds is
    // still there while those two are destroyed.
    ProgramFolder program_;
    // Also made before the window, so it exists for the window's whole life, from the loading of
    // the key map to the closing.
    MessageBoxRecorder boxes_;
    std::unique_ptr<TFrmCenter> window_;
    std::unique_ptr<TFrmListaTeclas> dialog_;
};

}  // namespace

// Qt Test runs each private slot as a test, once per row of the slot with the same name plus
// `_data` if there is one. Every test builds its own Stage, so key maps, files and channels don't
// carry over; the clipboard does, being shared by the whole application. The class is declared in
// a .cpp file, which is why the moc output is included at the end.
class ListKeysTest : public QObject {
    Q_OBJECT

  private slots:
    void emptyKeyMapShowsNothingAndTheMenusStayDisabled() {
        Stage stage;
        stage.Open({});
        TFrmListaTeclas& dialog = stage.Dialog();
        QCOMPARE(dialog.FlatListBox1->count(), 0);
        // With no position given, the click lands in the middle of the viewport, where an empty
        // list has no item to select or to take a hint from.
        QTest::mouseClick(dialog.FlatListBox1->viewport(), Qt::LeftButton);
        QCOMPARE(MenuStates(dialog), kDisabled);
        QVERIFY(dialog.FlatListBox1->toolTip().isEmpty());

        // Called directly because triggering a disabled QAction does nothing; this way the
        // deletion itself has to cope with an empty selection.
        dialog.Deletarselecionado1Click();
        QCOMPARE(MenuStates(dialog), kDisabled);
        QVERIFY(stage.Boxes().Boxes().empty());
    }

    // The rows stay as they are; each one's hint names the key and the sound's file, then the
    // file's whole path, a relative one taken from the program's folder.
    void itemHintNamesTheKeyAndTheSoundsFile_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("hint");  // "<program>" stands for the program folder
        // Code 32 is the blank, which would be invisible as a character, so the hint gives the
        // key's name instead.
        QTest::newRow("Space, relative path") << "32;kit/kick.wav"
                                              << "Space: kick.wav\n<program>kit/kick.wav";
        QTest::newRow("letter, absolute path") << "68;/sons/caixa.wav"
                                               << "D: caixa.wav\n/sons/caixa.wav";
        // The `$` prefix marks a hexadecimal code: $41 is 65, the letter A.
        QTest::newRow("hexadecimal code") << "$41;/sons/a.wav"
                                          << "A: a.wav\n/sons/a.wav";
        // A code that can't be read as a number stands in the hint as it was written.
        QTest::newRow("not a whole number") << "X;/sons/a.wav"
                                            << "X: a.wav\n/sons/a.wav";
    }

    void itemHintNamesTheKeyAndTheSoundsFile() {
        QFETCH(QString, line);
        QFETCH(QString, hint);
        Stage stage;
        stage.Open({line.toStdString()});
        // The folder is known only at run time, so the data rows carry a placeholder. No slash
        // follows it in "<program>kit/kick.wav" because the folder's path already ends with one.
        hint.replace("<program>", QString::fromStdString(stage.Program().Folder().Path()));
        QCOMPARE(stage.Dialog().FlatListBox1->item(0)->toolTip(), hint);
    }

    // A row reads "code {character} path". The code stays as written in the line, and the
    // character is taken from its numeric value; the braces stay empty for values that give no
    // letter or digit.
    void itemShowsTheCodeItsCharacterAndThePath_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("item");
        QTest::newRow("letter A") << "65;/sons/a.wav"
                                  << "65 {A} /sons/a.wav";
        QTest::newRow("Shift") << "16;/sons/a.wav"
                               << "16 {} /sons/a.wav";
        // The braces show the character with that number, not the key's name: 112 is the key code
        // of F1 and also the character p.
        QTest::newRow("F1 shows p") << "112;a.wav"
                                    << "112 {p} a.wav";
        // 321 is 256 + 65, so the low eight bits leave 65, the letter A.
        QTest::newRow("low eight bits") << "321;a.wav"
                                        << "321 {A} a.wav";
        QTest::newRow("digit 0") << "48;a.wav"
                                 << "48 {0} a.wav";
        QTest::newRow("digit 9") << "57;a.wav"
                                 << "57 {9} a.wav";
        QTest::newRow("z") << "122;a.wav"
                           << "122 {z} a.wav";
        // 91 comes right after Z (90) and 96 right before a (97), so these two rows pin the edges
        // of the letter ranges, as 48 and 57 pin those of the digits.
        QTest::newRow("after Z") << "91;a.wav"
                                 << "91 {} a.wav";
        QTest::newRow("before a") << "96;a.wav"
                                  << "96 {} a.wav";
        QTest::newRow("zero") << "0;a.wav"
                              << "0 {} a.wav";
        QTest::newRow("hexadecimal as written") << "$41;a.wav"
                                                << "$41 {A} a.wav";
        QTest::newRow("leading zeros as written") << "065;a.wav"
                                                  << "065 {A} a.wav";
        // The low eight bits of a negative code count as well: -191 + 256 = 65, the letter A.
        QTest::newRow("negative") << "-191;a.wav"
                                  << "-191 {A} a.wav";
        // Without a numeric code there are no braces and no blanks; the text before the semicolon
        // and the path are simply joined.
        QTest::newRow("not a whole number") << "A;/sons/a.wav"
                                            << "A/sons/a.wav";
        // The blank makes "65 " a text instead of a number, so it is joined to the path like the A
        // above. The blank in the result is the one from the line itself.
        QTest::newRow("code with a blank") << "65 ;a.wav"
                                           << "65 a.wav";
        QTest::newRow("no semicolon") << "/sons/a.wav"
                                      << "/sons/a.wav";
        // Only the first semicolon separates the code from the path; later ones belong to the file
        // name.
        QTest::newRow("second semicolon") << "66;/sons/a;b.wav"
                                          << "66 {B} /sons/a;b.wav";
        // An empty line still gets a row of its own, so row numbers and line numbers stay equal.
        QTest::newRow("empty line") << ""
                                    << "";
        QTest::newRow("accented path") << "67;/sons/ação.wav"
                                       << "67 {C} /sons/ação.wav";
    }

    void itemShowsTheCodeItsCharacterAndThePath() {
        QFETCH(QString, line);
        QFETCH(QString, item);
        Stage stage;
        stage.Open({line.toStdString()});
        QCOMPARE(ItemTexts(stage.Dialog()), QStringList{item});
    }

    void clickEnablesTheMenusWhileAnItemIsSelectedAndHintsTheCurrentItem() {
        Stage stage;
        stage.Open({"65;a.wav", "66;b.wav"});
        TFrmListaTeclas& dialog = stage.Dialog();
        QCOMPARE(MenuStates(dialog), kDisabled);

        ClickItem(dialog, 1);
        QCOMPARE(MenuStates(dialog), kEnabled);
        QCOMPARE(dialog.FlatListBox1->toolTip(), QStringLiteral("66 {B} b.wav"));

        ClickItem(dialog, 0);
        ClickItem(dialog, 0);  // deselected, still the current item
        QCOMPARE(MenuStates(dialog), kEnabled);
        QCOMPARE(dialog.FlatListBox1->toolTip(), QStringLiteral("65 {A} a.wav"));

        // Row 1 has been selected since the first click, which is why the menus stayed enabled
        // while row 0 was toggled. This click takes the last selection away: the menus go off, but
        // the hint still follows the current item.
        ClickItem(dialog, 1);
        QCOMPARE(MenuStates(dialog), kDisabled);
        QCOMPARE(dialog.FlatListBox1->toolTip(), QStringLiteral("66 {B} b.wav"));
    }

    // Without a mouse: the keys that select count as a click, for the menus and the hint.
    void keyboardSelectionActsAsAClick_data() {
        // Key sequences separated by blanks; the first key reaches the first item.
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QString>("hint");
        QTest::newRow("Down selects the first item") << "Down" << QList<int>{0} << "65 {A} a.wav";
        QTest::newRow("End selects the last alone")
            << "Down End" << QList<int>{2} << "67 {C} c.wav";
        QTest::newRow("Home") << "Down End Home" << QList<int>{0} << "65 {A} a.wav";
        QTest::newRow("Space deselects the current item")
            << "Down Space" << QList<int>{} << "65 {A} a.wav";
        // Traced: Down selects row 0, End selects row 2 alone, Ctrl+Home makes row 0 current and
        // leaves {2} selected, and Space adds row 0, giving {0, 2}.
        QTest::newRow("Ctrl moves without selecting, Space adds")
            << "Down End Ctrl+Home Space" << QList<int>{0, 2} << "65 {A} a.wav";
    }

    void keyboardSelectionActsAsAClick() {
        QFETCH(QString, keys);
        QFETCH(QList<int>, selected);
        QFETCH(QString, hint);
        Stage stage;
        stage.Open({"65;a.wav", "66;b.wav", "67;c.wav"});
        TFrmListaTeclas& dialog = stage.Dialog();
        platform::FlatListBox* list = dialog.FlatListBox1;
        for (const QString& key : keys.split(u' ')) {
            // Parsing each word as a key sequence lets the data rows use names such as
            // "Ctrl+Home"; the first combination holds both the key and its modifiers.
            const QKeyCombination pressed = QKeySequence(key)[0];
            QTest::keyClick(list, pressed.key(), pressed.keyboardModifiers());
        }
        QList<int> rows;
        // Walking the rows gives them in ascending order, so the comparison doesn't depend on the
        // order in which they were selected.
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->isSelected()) rows << i;
        }
        QCOMPARE(rows, selected);
        QCOMPARE(MenuStates(dialog), selected.isEmpty() ? kDisabled : kEnabled);
        QCOMPARE(list->toolTip(), hint);

        dialog.Copiarnomedoarquivo1Click();
        // The copy runs in every case, but the clipboard is compared only while something is
        // selected. The path is the hint from its third blank-separated part on: "65 {A} a.wav"
        // gives "a.wav".
        if (!selected.isEmpty()) {
            QCOMPARE(QGuiApplication::clipboard()->text(), hint.section(u' ', 2));
        }
    }

    void everyShowingRebuildsTheListAndDisablesTheMenus() {
        Stage stage;
        stage.Open({"65;a.wav"});
        TFrmListaTeclas& dialog = stage.Dialog();
        ClickItem(dialog, 0);
        QCOMPARE(MenuStates(dialog), kEnabled);
        // The binding is stored while the dialog is hidden, so the new row can only come from the
        // refill on the next show. The old selection must not survive that, since the rows are new
        // ones.
        dialog.hide();

        stage.Bindings().Store("66", "b.wav");  // as the define-key dialog appends a binding
        dialog.show();
        QCOMPARE(ItemTexts(dialog), (QStringList{"65 {A} a.wav", "66 {B} b.wav"}));
        QVERIFY(dialog.FlatListBox1->selectedItems().isEmpty());
        QCOMPARE(MenuStates(dialog), kDisabled);
    }

    void selectedBindingsGoWithTheirLinesAndChannelsWhileTheOtherKeysPlay() {
        Stage stage;
        stage.WriteSound("a.wav", 1);
        const Sound b = stage.WriteSound("b.wav", 2);
        stage.WriteSound("c.wav", 3);
        const Sound d = stage.WriteSound("d.wav", 4);
        stage.WriteSound("e.wav", 5);
        stage.Open({"65;a.wav", "66;b.wav", "67;c.wav", "68;d.wav", "69;e.wav"});
        // All five sounds play before the deletion, so it has to stop the channels of three and
        // leave two running undisturbed.
        for (int code : {65, 66, 67, 68, 69}) QVERIFY(stage.PlayKey(code));
        // Brings every sound to frame 4410. The block compared after the deletion therefore starts
        // at that frame of b and d; a sound that was restarted would begin at frame 0 and not
        // match.
        stage.Render(kBlock);

        TFrmListaTeclas& dialog = stage.Dialog();
        // Rows with gaps between them: once row 0 is gone, the old row 2 sits at 1 and the old row
        // 4 at 3, so a deletion that kept using the old numbers would take the wrong lines.
        SelectItems(dialog, {0, 2, 4});
        dialog.Deletarselecionado1->trigger();

        QCOMPARE(ItemTexts(dialog), (QStringList{"66 {B} b.wav", "68 {D} d.wav"}));
        QCOMPARE(stage.Bindings().Lines().Count(), 2);
        // Keys.txt is rewritten with CR LF after every line, the last one included.
        QCOMPARE(stage.Program().Folder().Read("Keys.txt"), "66;b.wav\r\n68;d.wav\r\n");
        QCOMPARE(ChannelFileNames(stage.Window()), (QStringList{"B.WAV", "D.WAV"}));
        QCOMPARE(MenuStates(dialog), kDisabled);
        // The deleted sounds stop; the others go on from where they were.
        QVERIFY(Holds(stage.Render(kBlock), Mix({&b, &d}, kBlock, kBlock), kAfterFade));
        for (int code : {65, 67, 69}) QVERIFY(!stage.PlayKey(code));
        QVERIFY(stage.Boxes().Boxes().empty());
    }

    // Line 1 names a missing file, so every later channel sits one place before its line.
    void deletingALineSilencesOnlyItsKeyWhenAnotherLineHasNoChannel_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("channelsLeft");
        // The lines are a, gone, c, d and the channels are A, C, D. For "line after the gap", row
        // 2 is c, but channel 2 is D; deleting the channel by row number would silence the wrong
        // key.
        QTest::newRow("line before the gap") << 0 << QStringList{"C.WAV", "D.WAV"};
        QTest::newRow("line without channel") << 1 << QStringList{"A.WAV", "C.WAV", "D.WAV"};
        QTest::newRow("line after the gap") << 2 << QStringList{"A.WAV", "D.WAV"};
        QTest::newRow("last line") << 3 << QStringList{"A.WAV", "C.WAV"};
    }

    void deletingALineSilencesOnlyItsKeyWhenAnotherLineHasNoChannel() {
        QFETCH(int, row);
        QFETCH(QStringList, channelsLeft);
        Stage stage;
        // Keyed by key code, with no entry for 66, whose file is never written.
        const std::map<int, Sound> sounds{{65, stage.WriteSound("a.wav", 1)},
                                          {67, stage.WriteSound("c.wav", 3)},
                                          {68, stage.WriteSound("d.wav", 4)}};
        stage.Open({"65;a.wav", "66;gone.wav", "67;c.wav", "68;d.wav"});
        QCOMPARE(stage.Bindings().Channels().size(), 3u);

        SelectItems(stage.Dialog(), {row});
        stage.Dialog().Deletarselecionado1->trigger();

        QCOMPARE(ChannelFileNames(stage.Window()), channelsLeft);
        // The codes run from 65 in row order, so row 2 is key 67.
        const int deletedCode = 65 + row;
        QVERIFY(!stage.PlayKey(deletedCode));
        std::vector<const Sound*> playing;
        for (const auto& [code, sound] : sounds) {
            if (code == deletedCode) continue;
            QVERIFY(stage.PlayKey(code));
            playing.push_back(&sound);
        }
        // Nothing played before the deletion, so no sound has to fade out: the keys start together
        // at frame 0 and the block is compared from its first frame.
        QVERIFY(Holds(stage.Render(kBlock), Mix(playing, 0, kBlock)));
    }

    void channelOfAPathStaysWhileAnotherLineUsesIt() {
        Stage stage;
        const Sound a = stage.WriteSound("a.wav", 1);
        stage.Open({"65;a.wav", "66;a.wav"});  // one file, one channel the lines share
        QCOMPARE(ChannelFileNames(stage.Window()), (QStringList{"A.WAV"}));

        // Removes the line of key 65. The line of key 66 moves up to row 0, which is why the
        // second deletion below selects row 0 again.
        SelectItems(stage.Dialog(), {0});
        stage.Dialog().Deletarselecionado1->trigger();
        QCOMPARE(stage.Bindings().Channels().size(), 1u);
        QVERIFY(stage.PlayKey(66));
        QVERIFY(Holds(stage.Render(kBlock), a));

        // Now the last line using the file goes, and its channel with it, although the sound was
        // started just before.
        SelectItems(stage.Dialog(), {0});
        stage.Dialog().Deletarselecionado1->trigger();
        QVERIFY(stage.Bindings().Channels().empty());
        QVERIFY(!stage.PlayKey(66));
    }

    void failedKeysWriteIsReportedAndStopsTheDeletion() {
        Stage stage;
        stage.WriteSound("a.wav", 1);
        stage.WriteSound("b.wav", 2);
        stage.Open({"65;a.wav", "66;b.wav"});
        // A folder in the file's place: the key map cannot be written.
        const std::string keys = stage.Program().File("Keys.txt");
        // Done after Open, because the window has to load the real file first. The inner folder
        // keeps the one in the file's place from being empty, so a plain remove can't clear it
        // away either.
        std::filesystem::remove(keys);
        std::filesystem::create_directories(keys + "/blocked");

        TFrmListaTeclas& dialog = stage.Dialog();
        SelectItems(dialog, {0, 1});
        // From the event loop, as a menu click would run it.
        QTimer::singleShot(0, dialog.Deletarselecionado1, &QAction::trigger);
        // The trigger is only queued at this point. QTRY_COMPARE runs the event loop until the
        // message box has been recorded, or fails after its timeout.
        QTRY_COMPARE(stage.Boxes().Boxes().size(), 1u);

        const MessageBoxRecorder::Box& box = stage.Boxes().Boxes()[0];
        QCOMPARE(box.caption, QStringLiteral("Batukey"));
        QVERIFY2(box.text.contains(QString::fromStdString(keys)), qPrintable(box.text));
        // The deletion stopped at its first line, which stays with its item, as in the file.
        QCOMPARE(ItemTexts(dialog), (QStringList{"65 {A} a.wav", "66 {B} b.wav"}));
        // Neither line nor channel has gone, so what is in memory still agrees with the rows. The
        // selection stays too, and with it the enabled menus, so the user can try again.
        QCOMPARE(stage.Bindings().Lines().Count(), 2);
        QCOMPARE(stage.Bindings().Channels().size(), 2u);
        QVERIFY(dialog.FlatListBox1->item(0)->isSelected());
        QVERIFY(dialog.FlatListBox1->item(1)->isSelected());
        QCOMPARE(MenuStates(dialog), kEnabled);
    }

    // Another item stays selected while the copied one was clicked twice.
    void copyPutsTheCurrentItemsPathOnTheClipboard_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("path");
        // The path has to come from the key map's line, as the row's text doesn't always show
        // where it begins: row 1 reads "A/sons/caixa.wav", but the copy must be "/sons/caixa.wav".
        QTest::newRow("code 65") << 0 << "/sons/bumbo.wav";
        QTest::newRow("code not a whole number") << 1 << "/sons/caixa.wav";
        QTest::newRow("no semicolon") << 2 << "/sons/prato.wav";
        QTest::newRow("second semicolon") << 3 << "/sons/a;b.wav";
        QTest::newRow("accented path") << 4 << "/sons/ação.wav";
    }

    void copyPutsTheCurrentItemsPathOnTheClipboard() {
        QFETCH(int, row);
        QFETCH(QString, path);
        Stage stage;
        stage.Open({"65;/sons/bumbo.wav", "A;/sons/caixa.wav", "/sons/prato.wav",
                    "66;/sons/a;b.wav", "67;/sons/ação.wav"});
        TFrmListaTeclas& dialog = stage.Dialog();
        // A known text on the clipboard, so that a path left there by an earlier test can't pass
        // for this copy.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        // The neighbour stays selected, which keeps the copy action enabled; the two clicks on
        // `row` leave it current but not selected. The remainder by 5, the number of lines, wraps
        // the last row's neighbour round to row 0.
        SelectItems(dialog, {(row + 1) % 5, row, row});
        QVERIFY(!dialog.FlatListBox1->item(row)->isSelected());

        dialog.Copiarnomedoarquivo1->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), path);
    }

    // The menu acts on the row the user right-clicked, not on the one clicked before.
    void rightClickTakesTheRowForTheMenu() {
        Stage stage;
        stage.Open({"65;/sons/a.wav", "66;/sons/b.wav", "67;/sons/c.wav"});
        TFrmListaTeclas& dialog = stage.Dialog();
        platform::FlatListBox* list = dialog.FlatListBox1;
        SelectItems(dialog, {0});
        // The right click selects row 2 and drops the selection of row 0. The deletion at the end
        // shows it: only row 2 goes, while row 0 would have gone too had it stayed selected.
        QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier,
                          list->visualItemRect(list->item(2)).center());
        QCOMPARE(MenuStates(dialog), kEnabled);
        QCOMPARE(list->toolTip(), QStringLiteral("67 {C} /sons/c.wav"));

        dialog.Copiarnomedoarquivo1->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("/sons/c.wav"));
        dialog.Deletarselecionado1->trigger();
        QCOMPARE(ItemTexts(dialog), (QStringList{"65 {A} /sons/a.wav", "66 {B} /sons/b.wav"}));
    }

    // A path of a megabyte: the row is cut and elided in the middle by the list, and the hint
    // and the copy still have the whole of it.
    void megabytePathIsElidedInItsRowAndCopiedWhole() {
        // `1 << 20` is 1,048,576 letters; with "/home/" and "/kick.wav" the path has 1,048,591
        // characters.
        const std::string path = "/home/" + std::string(1 << 20, 'a') + "/kick.wav";
        Stage stage;
        stage.Open({"65;" + path});
        TFrmListaTeclas& dialog = stage.Dialog();
        const QListWidgetItem* item = dialog.FlatListBox1->item(0);
        // Checks the length first and reports only the number, so a failure doesn't print a
        // megabyte of text. Both ends must survive the cut, as they show the key and the file's
        // name.
        QVERIFY2(item->text().size() < 10000, qPrintable(QString::number(item->text().size())));
        QVERIFY(item->text().startsWith(QStringLiteral("65 {A} /home/aa")));
        QVERIFY(item->text().endsWith(QStringLiteral("/kick.wav")));
        QCOMPARE(dialog.FlatListBox1->textElideMode(), Qt::ElideMiddle);

        ClickItem(dialog, 0);
        QCOMPARE(dialog.FlatListBox1->toolTip(), "65 {A} " + QString::fromStdString(path));
        dialog.Copiarnomedoarquivo1->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromStdString(path));
    }

    void copyWithTheCurrentPositionPastTheLastItemLeavesTheClipboard() {
        Stage stage;
        stage.Open({"65;/sons/a.wav", "66;/sons/b.wav"});
        TFrmListaTeclas& dialog = stage.Dialog();
        // Row 1 is the current one when it is deleted, and only row 0 is left afterwards.
        SelectItems(dialog, {1});
        dialog.Deletarselecionado1->trigger();
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));

        // Called directly, since with no selection left the menu action is disabled and a trigger
        // would do nothing.
        dialog.Copiarnomedoarquivo1Click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        // Five pixels above the viewport's bottom edge, well below the single row that is left, so
        // the click meets no item. The hint therefore still shows the deleted row.
        QTest::mouseClick(dialog.FlatListBox1->viewport(), Qt::LeftButton, Qt::NoModifier,
                          {5, dialog.FlatListBox1->viewport()->height() - 5});
        QCOMPARE(dialog.FlatListBox1->toolTip(), QStringLiteral("66 {B} /sons/b.wav"));
    }

    void mainWindowShowsItModally_data() {
        // The object names of the two actions, by which findChild looks them up in the main
        // window.
        QTest::addColumn<QString>("menuItem");
        QTest::newRow("menu bar") << "ListarTeclas1";
        QTest::newRow("popup menu") << "ListarTeclas2";
    }

    void mainWindowShowsItModally() {
        QFETCH(QString, menuItem);
        Stage stage;
        stage.Open({"65;a.wav"});
        TFrmListaTeclas& dialog = stage.Dialog();
        // Open has already shown the dialog without modality; it is hidden so that the menu item
        // does the showing.
        dialog.hide();
        // The window takes all three dialogs at once, though only the key list is used here. These
        // two are built on the stage's window and, being declared after the stage, are destroyed
        // before it.
        TFrmSetKey setKey(stage.Bindings(), *stage.Window().suiFrmCenter);
        TFrmSobre about(*stage.Window().suiFrmCenter);
        stage.Window().SetDialogs({setKey, dialog, about});
        QWidget* modal = nullptr;
        // Queued before the menu item is triggered, because the trigger doesn't return until the
        // modal dialog closes. The lambda runs inside the dialog's event loop, notes which widget
        // is modal and clicks the close button; without it the test would hang.
        QTimer::singleShot(0, [&] {
            modal = QApplication::activeModalWidget();
            using Button = platform::SkinnedFrame::Button;
            QTest::mouseClick(dialog.suiFrmListaTeclas->ButtonWidget(Button::Close),
                              Qt::LeftButton);
        });
        stage.Window().findChild<QAction*>(menuItem)->trigger();
        QCOMPARE(modal, &dialog);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(ItemTexts(dialog), QStringList{"65 {A} a.wav"});
    }

    void titleBarHasOnlyTheCloseButtonAndTheTextsFitTheWindow() {
        using Button = platform::SkinnedFrame::Button;
        Stage stage;
        stage.Open({});
        TFrmListaTeclas& dialog = stage.Dialog();
        QCOMPARE(dialog.width(), 386);
        QCOMPARE(dialog.suiFrmListaTeclas->Caption(), QStringLiteral("Teclas Usadas"));
        QVERIFY(dialog.suiFrmListaTeclas->IsButtonVisible(Button::Close));
        QVERIFY(!dialog.suiFrmListaTeclas->IsButtonVisible(Button::Minimize));
        QVERIFY(!dialog.suiFrmListaTeclas->IsButtonVisible(Button::ControlBox));
        QCOMPARE(
            dialog.LBL_Desc->text(),
            QStringLiteral("Acima estão listados o código de cada tecla e seus respectivos sons."));
        QCOMPARE(dialog.FlatListBox1->geometry(), QRect(8, 40, 369, 157));
    }

    // The description keeps the frame's margin (the list's 8 pixels) from the window's edges,
    // whatever its length: the window keeps its designed 386 x 227 while the text leaves room
    // for the margin, and otherwise grows just enough.
    void descriptionKeepsTheFramesMargin_data() {
        QTest::addColumn<QString>("description");
        const QString portuguese =
            QStringLiteral("Acima estão listados o código de cada tecla e seus respectivos sons.");
        QTest::newRow("one line") << "The keys in use.";
        QTest::newRow("Portuguese default") << portuguese;
        QTest::newRow("three lines") << portuguese + u' ' + portuguese;
    }

    void descriptionKeepsTheFramesMargin() {
        QFETCH(QString, description);
        constexpr int kMargin = 8;
        Stage stage;
        stage.Open({});
        TFrmListaTeclas& dialog = stage.Dialog();
        // Hidden and shown again so that the new description is in place when the dialog is laid
        // out for showing.
        dialog.hide();
        dialog.LBL_Desc->SetCaption(description);  // as a language file sets it
        dialog.show();
        const QRect label = dialog.LBL_Desc->geometry();
        // The window's rectangle is shrunk by 8 pixels on every side and must contain the whole
        // label; on failure the message gives both sizes.
        QVERIFY2(dialog.rect().adjusted(kMargin, kMargin, -kMargin, -kMargin).contains(label),
                 qPrintable(QStringLiteral("label %1,%2 %3x%4 in %5x%6")
                                .arg(label.x())
                                .arg(label.y())
                                .arg(label.width())
                                .arg(label.height())
                                .arg(dialog.width())
                                .arg(dialog.height())));
        QCOMPARE(dialog.width(), 386);
        // QRect::bottom() is the last row of pixels inside the label, hence the extra 1: a label
        // ending at pixel 230 in a window 239 high leaves 239 - 230 - 1 = 8.
        if (dialog.height() > 227) QCOMPARE(dialog.height() - label.bottom() - 1, kMargin);
        // A label less than 20 pixels high is taken as a single line, for which the window must
        // keep its designed height.
        if (label.height() < 20) QCOMPARE(dialog.height(), 227);  // one line
        // Only the window's height may change with the text; the list keeps its place and size.
        QCOMPARE(dialog.FlatListBox1->geometry(), QRect(8, 40, 369, 157));
    }
};

BATUKEY_WIDGET_TEST_MAIN(ListKeysTest)

#include "listkeys_test.moc"
