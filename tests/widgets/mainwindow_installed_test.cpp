// The main window of an installed copy on its first start: the user's folder is made with the
// default key map, whose relative paths reach the installed kit, so a key plays at once; the
// settings are written into the user's folder and nothing under the installation.

#include <QtTest>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/KeyMap.h"
#include "app/Links.h"
#include "app/TApplication.h"
#include "app/Unit1.h"
#include "app/UserFolder.h"
#include "mainwindow_fixture.h"
#include "support/message_box_recorder.h"
#include "support/scoped_variable.h"
#include "testkit/WidgetTestMain.h"

using namespace mainwindow;
using testkit::NoiseSamples;
using testkit::SoundFileType;
using testkit::WriteSamples;

namespace {

namespace fs = std::filesystem;

// At kRate this is a tenth of the one-second kick, so Holds has an expected sample for every
// rendered frame.
constexpr std::uint32_t kBlock = 4410;  // 100 ms

// Lists directories as well as files. The iterator gives no fixed order, so the paths are sorted
// to let two listings be compared directly. Only paths are taken, so a file rewritten in place
// would not show.
std::vector<std::string> FilesUnder(const std::string& folder) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

class MainWindowInstalledTest : public QObject {
    Q_OBJECT

  private slots:
    void firstStartPlaysTheInstalledKitAndKeepsTheUsersFilesApart() {
        Engine engine;
        TempFolder root;
        // Set before PrepareUserFolder runs, so that the user's folder comes out as
        // config/batukey/ under the temporary root.
        ScopedVariable config("XDG_CONFIG_HOME", root.File("config"));
        fs::create_directories(root.File("usr/bin"));
        fs::create_directories(root.File("usr/share/batukey/kit"));
        const std::vector<std::int16_t> kick = NoiseSamples(1, kRate, 1.0, 7);
        WriteSamples(root.File("usr/share/batukey/kit/kick.wav"), SoundFileType::WavS16, 1, kRate,
                     kick);
        root.Write("usr/share/batukey/Keys.default.txt", "32;kit/kick.wav\r\n");
        // Taken once the installation is complete and before any program code runs, so whatever
        // the start or the close adds or removes under usr shows in the last comparison.
        const std::vector<std::string> installed = FilesUnder(root.File("usr"));
        platform::OverrideExeName(root.File("usr/bin/batukey"));

        // Must come before the window is made, which finds its key map in the folder prepared
        // here.
        PrepareUserFolder();
        LoadSettings();
        MessageBoxRecorder boxes;
        {
            TFrmCenter window;
            QCOMPARE(AppPath, root.File("usr/share/batukey/"));
            QCOMPARE(UserPath, root.File("config/batukey/"));
            QCOMPARE(HelpPagePath(),
                     QString::fromStdString(root.File("usr/share/batukey/doc/index.html")));
            QCOMPARE(window.Bindings().Lines().Count(), 1);
            // Qt::Key_Space has the value 32, the key of the one line in the default map. Nothing
            // was rendered before, so the block starts at the kick's first sample.
            QTest::keyPress(&window, Qt::Key_Space);
            QVERIFY(Holds(engine.RenderLeft(kBlock), kick));
            window.show();
            QVERIFY(window.close());
        }
        platform::OverrideExeName("");

        QVERIFY(boxes.Boxes().empty());
        // The line is copied as it stands: kit/kick.wav stays relative even though the map now
        // lies in another folder than the kit.
        QCOMPARE(root.Read("config/batukey/Keys.txt"), std::string("32;kit/kick.wav\r\n"));
        QCOMPARE(root.Read("config/batukey/batukey.ini"),
                 std::string("[Config]\r\nLanguageFile=\r\nOpenWaveDir=\r\n"));
        QCOMPARE(FilesUnder(root.File("usr")), installed);
    }
};

BATUKEY_WIDGET_TEST_MAIN(MainWindowInstalledTest)

#include "mainwindow_installed_test.moc"
