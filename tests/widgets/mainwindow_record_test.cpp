// The main window's recording menu: Gravação after Opções, a take of what the manual device
// rendered between two clicks of Gravar (checked, captioned, marked and timed while it
// records), the last minutes saved on request, where a saved file went, the recordings folder
// chosen, and a folder that cannot be written named in a message.

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "app/Unit1.h"
#include "mainwindow_fixture.h"
#include "platform/gui/FolderPrompt.h"
#include "support/message_box_recorder.h"
#include "testkit/SoundFiles.h"
#include "testkit/WidgetTestMain.h"

using namespace mainwindow;

namespace {

// Records from the main window and compares the decoded files, sample for sample, with what the
// hand-driven device returned while recording. Each test builds an Engine, a ProgramFolder and
// then the window, so the window is destroyed first. The tests that record point the global
// RecordDir into the temporary program folder before the window exists. Sound advances only when a
// test calls RenderInt16, which makes that call's result the reference for the file. Message
// boxes, notices, the shell and the folder prompt are replaced by recorders that the tests read
// afterwards.
constexpr std::uint32_t kBlock = 4410;

// The recordings in `folder`, by name.
QStringList Recordings(const std::string& folder) {
    QStringList names;
    std::error_code error;
    // With the error code, a folder that does not exist yet gives an empty list instead of an
    // exception, so a polling check may call this before the first save.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        names << QString::fromStdString(entry.path().filename().string());
    }
    // Directory order is unspecified; sorting makes the result repeatable.
    names.sort();
    return names;
}

// What the recording at `path` decodes to; nothing while the thread that saves it in the
// background has not finished it.
std::vector<std::int16_t> DecodedOnceSaved(const std::string& path) {
    // An unfinished file reads as no samples, which differs from the non-empty samples a caller
    // expects, so QTRY_VERIFY tries again. A file that never becomes readable ends in that macro's
    // timeout.
    try {
        return testkit::DecodeAll16(path);
    } catch (const std::runtime_error&) {
        return {};
    }
}

// Answers the folder prompt with `answer` while it lives.
class FolderAnswer final : public platform::FolderPrompt {
  public:
    explicit FolderAnswer(std::optional<QString> answer) : answer_(std::move(answer)) {}
    std::optional<QString> Ask(QWidget*, const QString& initialDir) override {
        // Kept so that a test can check where the prompt would have opened; a later call
        // overwrites it.
        asked_ = initialDir;
        return answer_;
    }
    const QString& Asked() const { return asked_; }

  private:
    std::optional<QString> answer_;
    QString asked_;
    // Declared last, so the object is registered after its answer and asked folder are built, and
    // unregistered before they are destroyed.
    platform::Service<platform::FolderPrompt>::Replacement replacement_{*this};
};

// Folds the doubled ampersand with which Qt writes a literal one, so "A&&B" compares as "A&B". A
// single ampersand stays in the text. The replacement works on a copy, and the action keeps its
// own text.
QString Caption(const QAction* item) {
    return item->text().replace(QLatin1String("&&"), QLatin1String("&"));
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for its
// namesake. The tests share no fixture objects, but RecordDir is global, so a new test that
// records must set it too.
class MainWindowRecordTest : public QObject {
    Q_OBJECT

  private slots:
    void recordMenuComesAfterOptions() {
        Engine engine;
        ProgramFolder program;
        TFrmCenter window;
        const QList<QAction*> bar = window.suiMainMenu1->actions();
        // The position is relative: with Opes1 at index 2, Gravacao1 must be at 3.
        QCOMPARE(bar.indexOf(window.Gravacao1->menuAction()),
                 bar.indexOf(window.Opes1->menuAction()) + 1);
        QCOMPARE(window.Gravacao1->actions(),
                 (QList<QAction*>{window.Gravar1, window.N6, window.SalvarUltimos1,
                                  window.PastaGravacoes1}));
        QVERIFY(window.Gravar1->isCheckable());
        QVERIFY(!window.Gravar1->isChecked());
        QCOMPARE(Caption(window.Gravar1), QStringLiteral("Gravar"));
        // The window is not shown here, so isVisible would be false whatever the mark's state;
        // isVisibleTo asks whether it would appear along with the window.
        QVERIFY(!window.RecordMark->isVisibleTo(&window));
        window.close();
    }

    // The take holds exactly what the device rendered between the clicks, in a folder made
    // for it.
    void gravarRecordsWhatTheDeviceRenderedUntilItIsClickedAgain() {
        Engine engine;
        ProgramFolder program;
        program.WriteSound("a.wav", 1);
        program.WriteKeys({"65;a.wav"});
        RecordDir = program.File("takes");
        TFrmCenter window;
        MessageBoxRecorder boxes;

        // The sound is already playing and one block of it is gone before the click, so a take
        // that began at the key press would be too long and fail the comparison.
        QTest::keyPress(&window, Qt::Key_A);
        engine.Sound().Stream().RenderInt16(kBlock);
        window.Gravar1->trigger();
        QVERIFY(window.Gravar1->isChecked());
        QCOMPARE(Caption(window.Gravar1), QStringLiteral("Parar gravação"));
        QVERIFY(window.RecordMark->isVisibleTo(&window));
        // Three blocks, 13230 in the device's count, are the whole expected content of the file.
        const std::vector<std::int16_t> taken = engine.Sound().Stream().RenderInt16(kBlock * 3);
        window.Gravar1->trigger();
        QVERIFY(!window.Gravar1->isChecked());
        QCOMPARE(Caption(window.Gravar1), QStringLiteral("Gravar"));
        QVERIFY(!window.RecordMark->isVisibleTo(&window));
        // Rendered after the take has ended; if recording went on, this block would lengthen the
        // file.
        engine.Sound().Stream().RenderInt16(kBlock);

        const QStringList files = Recordings(RecordDir);
        QCOMPARE(files.size(), 1);
        // The stamp changes from run to run, so only its shape is checked. The anchors also reject
        // any extra text around the name.
        QVERIFY2(QRegularExpression(
                     QStringLiteral("^Batukey \\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d\\.flac$"))
                     .match(files.first())
                     .hasMatch(),
                 qPrintable(files.first()));
        QVERIFY(testkit::DecodeAll16(RecordDir + "/" + files.first().toStdString()) == taken);
        // A successful save is announced through Notices, which the recorder keeps apart from
        // Boxes.
        QCOMPARE(boxes.Boxes().size(), std::size_t{0});
        window.close();
    }

    // There is no second click: close itself must finish the file, which is decoded straight
    // afterwards without waiting while the window object still exists.
    void closingTheWindowEndsTheTake() {
        Engine engine;
        ProgramFolder program;
        program.WriteSound("a.wav", 1);
        program.WriteKeys({"65;a.wav"});
        RecordDir = program.File("takes");
        TFrmCenter window;
        window.Gravar1->trigger();
        QTest::keyPress(&window, Qt::Key_A);
        const std::vector<std::int16_t> taken = engine.Sound().Stream().RenderInt16(kBlock);
        window.close();
        const QStringList files = Recordings(RecordDir);
        QCOMPARE(files.size(), 1);
        QVERIFY(testkit::DecodeAll16(RecordDir + "/" + files.first().toStdString()) == taken);
    }

    void lastMinutesAreSavedFromTheirFirstSound() {
        Engine engine;
        ProgramFolder program;
        program.WriteSound("a.wav", 1);
        program.WriteKeys({"65;a.wav"});
        RecordDir = program.File("takes");
        TFrmCenter window;
        MessageBoxRecorder boxes;

        // Nothing has been rendered yet, so the request ends in a message and not in an empty
        // file.
        window.SalvarUltimos1->trigger();
        QTRY_COMPARE(boxes.Boxes().size(), std::size_t{1});
        QCOMPARE(boxes.Boxes()[0].text, QStringLiteral("Não houve som nos últimos minutos."));

        QTest::keyPress(&window, Qt::Key_A);
        const std::vector<std::int16_t> played = engine.Sound().Stream().RenderInt16(kBlock * 2);
        window.SalvarUltimos1->trigger();
        // The name can appear before the content is complete, so the file count and the samples
        // are awaited separately.
        QTRY_COMPARE(Recordings(RecordDir).size(), 1);
        QTRY_VERIFY(DecodedOnceSaved(RecordDir + "/" +
                                     Recordings(RecordDir).first().toStdString()) == played);
        // Still the one box from the silent request; the successful save adds none.
        QCOMPARE(boxes.Boxes().size(), std::size_t{1});
        window.close();
    }

    void aFolderThatCannotBeMadeIsNamed() {
        Engine engine;
        ProgramFolder program;
        // Called even without keys, because Keys.txt must exist as a file to block the path below
        // it.
        program.WriteKeys({});
        RecordDir = program.File("Keys.txt") + "/takes";  // under a file: not even root makes it
        TFrmCenter window;
        MessageBoxRecorder boxes;

        window.Gravar1->trigger();
        // Triggering a checkable action checks it, so finding it unchecked shows that the window
        // took the failed start back.
        QVERIFY(!window.Gravar1->isChecked());
        QVERIFY(!window.RecordMark->isVisibleTo(&window));
        QCOMPARE(boxes.Boxes().size(), std::size_t{1});
        // Only the beginning is compared, up to the break after the folder; what follows may vary.
        QVERIFY2(boxes.Boxes()[0].text.startsWith(
                     QStringLiteral(
                         "A gravação parou: não foi possível gravar na pasta de gravações:\r") +
                     QString::fromStdString(RecordDir) + "\r"),
                 qPrintable(boxes.Boxes()[0].text));
        window.close();
    }

    void aTakeShowsItsRunningTimeBesideTheDot() {
        Engine engine;
        ProgramFolder program;
        RecordDir = program.File("takes");
        TFrmCenter window;
        MessageBoxRecorder boxes;
        QVERIFY(!window.RecordTime->isVisibleTo(&window));

        window.Gravar1->trigger();
        QVERIFY(window.RecordTime->isVisibleTo(&window));
        QCOMPARE(window.RecordTime->text(), QStringLiteral("0:00"));
        // Waits in real time with nothing rendered, so the clock must run even when the device
        // delivers no sound.
        QTRY_COMPARE(window.RecordTime->text(), QStringLiteral("0:01"));
        // At the bar's right end, left of the dot, leaving the bar's left half free.
        QCOMPARE(window.RecordTime->parentWidget(), window.RecordMark->parentWidget());
        // Both positions are relative to the shared parent checked above. QRect::right is x +
        // width - 1: a label at 100 that is 30 wide ends at 129, and a dot at 130 passes.
        QVERIFY(window.RecordTime->geometry().right() < window.RecordMark->x());
        QVERIFY(window.RecordTime->x() > window.RecordMark->parentWidget()->width() / 2);

        window.Gravar1->trigger();
        QVERIFY(!window.RecordTime->isVisibleTo(&window));
        window.close();
    }

    // The item column holds an object name for findChild, so each value must match an action's
    // name exactly.
    void aSavedFileSaysWhereItWentAndOpensItsFolder_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("openFolder");
        QTest::newRow("take, OK") << "Gravar1" << false;
        QTest::newRow("take, open the folder") << "Gravar1" << true;
        QTest::newRow("last minutes, open the folder") << "SalvarUltimos1" << true;
    }

    void aSavedFileSaysWhereItWentAndOpensItsFolder() {
        QFETCH(QString, item);
        QFETCH(bool, openFolder);
        Engine engine;
        ProgramFolder program;
        program.WriteSound("a.wav", 1);
        program.WriteKeys({"65;a.wav"});
        RecordDir = program.File("takes");
        TFrmCenter window;
        MessageBoxRecorder boxes;
        ShellRecorder shell;
        if (openFolder) boxes.ChooseNoticeActions();
        QAction* command = window.findChild<QAction*>(item);

        // A take needs two triggers, one here to start and one below to stop; SalvarUltimos1 needs
        // only the second.
        if (command == window.Gravar1) command->trigger();
        QTest::keyPress(&window, Qt::Key_A);
        engine.Sound().Stream().RenderInt16(kBlock);
        command->trigger();
        QTRY_COMPARE(boxes.Notices().size(), std::size_t{1});
        const QStringList files = Recordings(RecordDir);
        QCOMPARE(files.size(), 1);
        QCOMPARE(boxes.Notices()[0].text, QStringLiteral("Gravação salva em:\r") +
                                              QString::fromStdString(RecordDir) + "/" +
                                              files.first());
        QCOMPARE(boxes.NoticeActions(), QStringList("Abrir pasta"));
        // The target is the folder, not the file, and without the notice's action nothing may be
        // opened.
        QCOMPARE(shell.Targets(),
                 openFolder ? QStringList(QString::fromStdString(RecordDir)) : QStringList());
        QVERIFY(boxes.Boxes().empty());
        window.close();
    }

    void recordingsFolderIsChosenAndKept() {
        Engine engine;
        ProgramFolder program;
        RecordDir = program.File("takes");
        TFrmCenter window;
        // Must outlive the trigger below, since the prompt is replaced only during its lifetime.
        FolderAnswer answer(QString::fromStdString(program.File("elsewhere")));

        window.PastaGravacoes1->trigger();
        QCOMPARE(answer.Asked(), QString::fromStdString(program.File("takes")));
        QVERIFY(program.Folder().Exists("takes"));  // made, so the prompt opens in it
        // The global changes with the choice itself; the settings file is read only after the
        // window has closed.
        QCOMPARE(RecordDir, program.File("elsewhere"));
        window.close();
        QVERIFY(
            program.Folder().Read("batukey.ini").find("RecordDir=" + program.File("elsewhere")) !=
            std::string::npos);
    }
};

BATUKEY_WIDGET_TEST_MAIN(MainWindowRecordTest)

#include "mainwindow_record_test.moc"
