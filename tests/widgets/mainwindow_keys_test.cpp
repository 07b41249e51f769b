// How the main window plays: the menu bar never keeps the keys from the pads once its menu is
// closed, a held key is one strike unless repeating is chosen, and the playing choices (the
// repeating and the output device) are kept in the settings file for the next start.

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

#include "app/KeyMap.h"
#include "app/Unit1.h"
#include "engine/TrkDSMixerChannel.h"
#include "mainwindow_fixture.h"
#include "platform/text/IniFile.h"
#include "testkit/WidgetTestMain.h"

using namespace mainwindow;

namespace {

constexpr std::uint32_t kBlock = 4410;  // 100 ms
// A restart fades the sound it cuts off over a few milliseconds; compare after that.
constexpr std::size_t kAfterFade = 441;

// What the system sends while a key is held down.
void SendAutoRepeat(QWidget& window, QEvent::Type type, Qt::Key key) {
    QKeyEvent event(type, key, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&window, &event);
}

void OpenWithTheMouseAndEscape(TFrmCenter& window) {
    QMenuBar* bar = window.suiMainMenu1;
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      bar->actionGeometry(window.Arquivo1->menuAction()).center());
    QTRY_VERIFY(window.Arquivo1->isVisible());
    QTest::keyClick(window.Arquivo1, Qt::Key_Escape);
    QTRY_VERIFY(!window.Arquivo1->isVisible());
}

void TapAlt(TFrmCenter& window) {
    QTest::keyClick(window.windowHandle(), Qt::Key_Alt);
}

using MenuBarStep = void (*)(TFrmCenter&);

}  // namespace

Q_DECLARE_METATYPE(MenuBarStep)

class MainWindowKeysTest : public QObject {
    Q_OBJECT

  private slots:
    void spacePlaysAfterTheMenuBarWasUsed_data() {
        QTest::addColumn<MenuBarStep>("step");
        QTest::newRow("menu opened with the mouse, closed with Escape")
            << MenuBarStep(&OpenWithTheMouseAndEscape);
        QTest::newRow("tapped Alt") << MenuBarStep(&TapAlt);
    }

    void spacePlaysAfterTheMenuBarWasUsed() {
        QFETCH(MenuBarStep, step);
        Engine engine;
        ProgramFolder program;
        program.WriteSound("space.wav", 1);
        program.WriteKeys({"32;space.wav"});
        TFrmCenter window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        step(window);
        QVERIFY(!window.suiMainMenu1->activeAction());
        QTest::keyClick(window.windowHandle(), Qt::Key_Space);
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(window.Bindings().Channels().front()->State(), 1);
        window.close();
    }

    // Without the setting the keyboard's repeats neither restart the sound nor count as
    // presses; the item turns repeating on at once.
    void heldKeyIsOneStrikeUnlessRepeatingIsChosen_data() {
        QTest::addColumn<bool>("repeat");
        QTest::newRow("default: one strike") << false;
        QTest::newRow("repeating chosen") << true;
    }

    void heldKeyIsOneStrikeUnlessRepeatingIsChosen() {
        QFETCH(bool, repeat);
        Engine engine;
        ProgramFolder program;
        const auto a = program.WriteSound("a.wav", 1);
        program.WriteKeys({"65;a.wav"});
        TFrmCenter window;
        QVERIFY(!window.RepetirTecla1->isChecked());
        if (repeat) window.RepetirTecla1->trigger();
        QCOMPARE(RepeatHeldKey, repeat);

        QTest::keyPress(&window, Qt::Key_A);
        engine.RenderLeft(kBlock);
        for (int i = 0; i < 3; ++i) {
            SendAutoRepeat(window, QEvent::KeyRelease, Qt::Key_A);
            SendAutoRepeat(window, QEvent::KeyPress, Qt::Key_A);
        }
        const auto rendered = engine.RenderLeft(kBlock);
        if (repeat) {
            QVERIFY(Holds(rendered, a, kAfterFade));
        } else {
            QVERIFY(Holds(rendered, std::span(a).subspan(kBlock)));
        }
        window.close();
    }

    // Both choices come back at the next start; a device the system no longer lists leaves
    // the system's default chosen.
    void playingChoicesAreKeptForTheNextStart_data() {
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("chosenIndex");
        QTest::newRow("device still listed") << "Speakers" << 1;
        QTest::newRow("device gone") << "USB headset" << 0;
    }

    void playingChoicesAreKeptForTheNextStart() {
        QFETCH(QString, device);
        QFETCH(int, chosenIndex);
        Engine engine;
        ProgramFolder program;
        program.Folder().Write("batukey.ini", "[Config]\r\nRepeatHeldKey=1\r\nOutputDevice=" +
                                                  device.toStdString() + "\r\n");
        LoadSettings();
        TFrmCenter window;
        QVERIFY(window.RepetirTecla1->isChecked());
        QCOMPARE(window.DSMixer1.DeviceIndex(), chosenIndex);
        QVERIFY(window.DeviceItems->actions().at(chosenIndex)->isChecked());
        window.close();
    }

    void playingChoicesAreWrittenOnlyOnceMade() {
        Engine engine;
        ProgramFolder program;
        {
            TFrmCenter window;
            window.close();
        }
        const std::string untouched = program.Folder().Read("batukey.ini");
        QVERIFY(!QString::fromStdString(untouched).contains("RepeatHeldKey"));
        QVERIFY(!QString::fromStdString(untouched).contains("OutputDevice"));

        {
            TFrmCenter window;
            window.RepetirTecla1->trigger();
            window.DeviceItems->actions().at(1)->trigger();
            window.close();
        }
        TIniFile settings(program.File("batukey.ini"));
        QCOMPARE(settings.ReadString(ConfigSection, "RepeatHeldKey", ""), std::string("1"));
        QCOMPARE(settings.ReadString(ConfigSection, "OutputDevice", ""), std::string("Speakers"));

        LoadSettings();
        {
            TFrmCenter window;
            window.RepetirTecla1->trigger();
            window.DeviceItems->actions().at(0)->trigger();
            window.close();
        }
        QCOMPARE(settings.ReadString(ConfigSection, "RepeatHeldKey", ""), std::string("0"));
        QCOMPARE(settings.ReadString(ConfigSection, "OutputDevice", "?"), std::string());
    }
};

BATUKEY_WIDGET_TEST_MAIN(MainWindowKeysTest)

#include "mainwindow_keys_test.moc"
