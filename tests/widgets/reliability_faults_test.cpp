// The main window when the world lets it down: the output device vanishes while sounds play,
// Keys.txt cannot be written, a bound sound file is deleted or changed under its channel. The
// program keeps running, reports what the user must know and never leaves a sound stuck.

#include <signal.h>
#include <sys/resource.h>

#include <QtTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

#include "app/KeyMap.h"
#include "app/Unit1.h"
#include "engine/TrkDSMixerChannel.h"
#include "mainwindow_fixture.h"
#include "platform/system/SysUtils.h"
#include "support/message_box_recorder.h"
#include "testkit/WidgetTestMain.h"

using namespace mainwindow;

namespace {

constexpr std::uint32_t kBlock = 4410;  // 100 ms

bool AnyChannelPlays(TFrmCenter& window) {
    for (TrkDSMixerChannel* channel : window.Bindings().Channels()) {
        if (channel->State() == 1) return true;
    }
    return false;
}

// Plays on, refill by refill, until no channel plays; false when some channel still plays
// after far longer than any of the test's sounds lasts (a stuck channel).
bool PlaysOnUntilEveryChannelStops(Engine& engine, TFrmCenter& window) {
    for (int refill = 0; refill < 40 && AnyChannelPlays(window); ++refill) {
        engine.RenderLeft(kBlock * 4);
        engine.Advance(400);
    }
    return !AnyChannelPlays(window);
}

// Names in the folder of temporary files that a write left behind.
QStringList LeftoverTemporaryFiles(const ProgramFolder& program) {
    QStringList names;
    for (const auto& entry : std::filesystem::directory_iterator(program.Folder().Path())) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(".tmp")) names << QString::fromStdString(name);
    }
    return names;
}

// While it lives, files of this process cannot grow beyond `bytes`: a write past it fails as
// on a full disk (EFBIG instead of the signal).
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        const rlimit limit{bytes, saved_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    sighandler_t oldHandler_;
};

}  // namespace

class ReliabilityFaultsTest : public QObject {
    Q_OBJECT

  private slots:
    // The lost-buffer path: the sounds stop without a message; a press while the device is
    // away reports it; once the device is back the next press opens it and plays.
    void outputDeviceDisappearsWhileSoundsPlay() {
        Engine engine;
        ProgramFolder program;
        const auto a = program.WriteSound("a.wav", 1, 3.0);
        program.WriteSound("s.wav", 2, 3.0);
        program.WriteKeys({"65;a.wav", "83;s.wav"});
        MessageBoxRecorder boxes;
        TFrmCenter window;
        QTest::keyClick(&window, Qt::Key_A);
        QTest::keyClick(&window, Qt::Key_S);
        engine.RenderLeft(kBlock);

        engine.Sound().Stream().SimulateRemoval();
        engine.RenderLeft(kBlock * 3);
        engine.Advance(400);  // the refills meet the lost buffers
        QVERIFY(!AnyChannelPlays(window));
        QVERIFY(boxes.Boxes().empty());

        QTest::keyClick(&window, Qt::Key_A);
        QCOMPARE(boxes.Boxes().size(), 1u);
        QCOMPARE(boxes.Boxes()[0].caption, QStringLiteral("Batukey"));
        QVERIFY(!AnyChannelPlays(window));

        engine.Sound().Stream().Reconnect();
        QTest::keyClick(&window, Qt::Key_A);
        QCOMPARE(window.Bindings().Channels().front()->State(), 1);
        QVERIFY(Holds(engine.RenderLeft(kBlock), a));
        QCOMPARE(boxes.Boxes().size(), 1u);
        window.close();
    }

    // A failed save raises an error naming the file; the binding stays in both lists and
    // plays; Keys.txt keeps its last whole content and no partial file is left; the next
    // save that can write writes every line.
    void keyMapThatCannotBeWrittenKeepsTheListsAndTheFileWhole_data() {
        QTest::addColumn<bool>("folderInItsPlace");
        QTest::newRow("a folder in its place") << true;
        QTest::newRow("the disk fills up during the write") << false;
    }

    void keyMapThatCannotBeWrittenKeepsTheListsAndTheFileWhole() {
        QFETCH(bool, folderInItsPlace);
        Engine engine;
        ProgramFolder program;
        program.WriteSound("a.wav", 1);
        const auto b = program.WriteSound("b.wav", 2);
        program.WriteKeys({"65;a.wav"});
        const std::string keys = program.File("Keys.txt");
        const std::string before = program.Folder().Read("Keys.txt");
        TFrmCenter window;

        if (folderInItsPlace) {
            std::filesystem::remove(keys);
            std::filesystem::create_directories(keys + "/blocked");
        }
        QString error;
        {
            std::unique_ptr<FileSizeLimit> diskFull;
            if (!folderInItsPlace) diskFull = std::make_unique<FileSizeLimit>(4);
            try {
                window.Bindings().Store("66", "b.wav");
            } catch (const Exception& e) {
                error = QString::fromStdString(e.Message());
            }
        }
        QVERIFY2(
            error.startsWith(
                QStringLiteral("Cannot write file \"%1\": ").arg(QString::fromStdString(keys))),
            qPrintable(error));
        QCOMPARE(window.Bindings().Lines().Count(), 2);
        QCOMPARE(window.Bindings().Lines()[1], std::string("66;b.wav"));
        QCOMPARE(window.Bindings().Channels().size(), 2u);
        QVERIFY(window.PlayKey(66));
        QVERIFY(Holds(engine.RenderLeft(kBlock), b));
        QCOMPARE(LeftoverTemporaryFiles(program), QStringList());
        if (folderInItsPlace) {
            QVERIFY(std::filesystem::is_directory(keys));
            std::filesystem::remove_all(keys);
        } else {
            QCOMPARE(program.Folder().Read("Keys.txt"), before);
        }

        window.Bindings().Store("67", "a.wav");
        QCOMPARE(program.Folder().Read("Keys.txt"),
                 std::string("65;a.wav\r\n66;b.wav\r\n67;a.wav\r\n"));
        window.close();
    }

    // The channel keeps the file it opened: whatever happens to the file on disk while its
    // sound plays, the sound goes on or ends early, the channel stops by itself, and the key
    // plays again; an error, if any, is reported, never a crash.
    void boundSoundFileChangedUnderItsChannel_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("deleted") << "delete";
        QTest::newRow("emptied") << "empty";
        QTest::newRow("cut in the middle of its samples") << "cut";
        QTest::newRow("overwritten with text") << "text";
        QTest::newRow("replaced by a text file") << "replace";
    }

    void boundSoundFileChangedUnderItsChannel() {
        QFETCH(QString, change);
        Engine engine;
        ProgramFolder program;
        program.WriteSound("a.wav", 1, 1.0);
        program.WriteKeys({"65;a.wav"});
        const std::string path = program.File("a.wav");
        const auto size = std::filesystem::file_size(path);
        const std::map<QString, std::function<void()>> changes{
            {"delete", [&] { std::filesystem::remove(path); }},
            {"empty", [&] { std::filesystem::resize_file(path, 0); }},
            {"cut", [&] { std::filesystem::resize_file(path, size / 2 + 1); }},
            {"text", [&] { std::ofstream(path) << std::string(size, 'x'); }},
            {"replace",
             [&] {
                 program.Folder().Write("new.wav", std::string(size, 'x'));
                 std::filesystem::rename(program.File("new.wav"), path);
             }},
        };
        MessageBoxRecorder boxes;
        TFrmCenter window;
        QTest::keyClick(&window, Qt::Key_A);
        engine.RenderLeft(kBlock);

        changes.at(change)();
        QVERIFY(PlaysOnUntilEveryChannelStops(engine, window));
        QTest::keyClick(&window, Qt::Key_A);
        QVERIFY(PlaysOnUntilEveryChannelStops(engine, window));
        for (const auto& box : boxes.Boxes()) QCOMPARE(box.caption, QStringLiteral("Batukey"));
        window.close();
    }
};

BATUKEY_WIDGET_TEST_MAIN(ReliabilityFaultsTest)

#include "reliability_faults_test.moc"
