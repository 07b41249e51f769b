// The main window at work: keys play their sounds on the mixer, the drummer follows the
// keystrokes, the device menu switches the output, and creation and close handle the key map
// and its channels. Sounds are checked on the samples the manual device renders.

#include <QAction>
#include <QActionGroup>
#include <QKeyCombination>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <filesystem>

#include "app/KeyMap.h"
#include "app/Unit1.h"
#include "engine/TrkDSMixerChannel.h"
#include "mainwindow_fixture.h"
#include "platform/gui/GifAnimator.h"
#include "platform/gui/SkinnedFrame.h"
#include "support/message_box_recorder.h"
#include "support/scoped_variable.h"
#include "testkit/SoundFiles.h"
#include "testkit/WidgetTestMain.h"

using namespace mainwindow;

namespace {

using testkit::SoundFileType;
using testkit::WriteTone;

// Sends key events to the main window and checks the rendered samples, the channel states, the
// drummer's animation and the settings file. A test first writes sounds and a key map into a
// ProgramFolder and then constructs the window, which loads the map at once; a recorder for load
// errors must therefore exist before the window. The output device stays closed until a channel is
// prepared or a bound key is pressed. Time on the device passes only through RenderLeft and
// Advance, while the window's own timers run in the event loop.
constexpr std::uint32_t kBlock = 4410;  // 100 ms
// A restart fades the sound it cuts off over a few milliseconds; compare after that.
constexpr std::size_t kAfterFade = 441;

using KeyStrokes = QList<QKeyCombination>;

// Passes the modifiers as state on the one key: Shift + A arrives as A with Shift set, with no
// separate press of Shift.
void Press(QWidget& window, QKeyCombination key) {
    QTest::keyPress(&window, key.key(), key.keyboardModifiers());
}

void Release(QWidget& window, QKeyCombination key) {
    QTest::keyRelease(&window, key.key(), key.keyboardModifiers());
}

// What the system sends while a key is held down.
void SendAutoRepeat(QWidget& window, QEvent::Type type, Qt::Key key) {
    // The last argument marks the event as auto-repeat, which the plain QTest key calls do not do.
    // sendEvent delivers it before returning, so its effect can be checked on the next line.
    QKeyEvent event(type, key, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&window, &event);
}

// State 1 is a playing channel and 0 a stopped one. A window without channels gives false.
bool AnyChannelPlays(TFrmCenter& window) {
    for (TrkDSMixerChannel* channel : window.Bindings().Channels()) {
        if (channel->State() == 1) return true;
    }
    return false;
}

// The complete file with its CRLF line ends, compared for equality, so one more key or a changed
// order fails the test.
std::string ExpectedSettings(const std::string& openWaveDir) {
    return "[Config]\r\nLanguageFile=\r\nOpenWaveDir=" + openWaveDir + "\r\n";
}

}  // namespace

// Each slot builds its own engine, program folder and window, and locals are destroyed in reverse
// order, the window before the folder and engine it uses. AppPath and OpenWaveDir are globals that
// outlive a test.
class MainWindowTest : public QObject {
    Q_OBJECT

  private slots:
    // A key line is a code, a semicolon and a file. The rows cover how a Qt key becomes such a
    // code, and the last ones list strokes that must stay silent.
    void keyPlaysTheSoundBoundToItsCode_data() {
        QTest::addColumn<QStringList>("keyLines");
        QTest::addColumn<KeyStrokes>("strokes");
        QTest::addColumn<bool>("plays");
        const QStringList boundToA{"65;a.wav"};
        QTest::newRow("letter") << boundToA << KeyStrokes{Qt::Key_A} << true;
        QTest::newRow("Shift + A") << boundToA << KeyStrokes{Qt::ShiftModifier | Qt::Key_A} << true;
        QTest::newRow("Shift bound")
            << QStringList{"16;a.wav"} << KeyStrokes{Qt::Key_Shift} << true;
        QTest::newRow("keypad 0") << QStringList{"96;a.wav"}
                                  << KeyStrokes{Qt::KeypadModifier | Qt::Key_0} << true;
        // The dollar sign marks a hexadecimal code: $41 is 4 * 16 + 1 = 65, the code of A.
        QTest::newRow("hexadecimal code")
            << QStringList{"$41;a.wav"} << KeyStrokes{Qt::Key_A} << true;
        QTest::newRow("digit 0 is not keypad 0")
            << QStringList{"96;a.wav"} << KeyStrokes{Qt::Key_0} << false;
        QTest::newRow("unbound key") << boundToA << KeyStrokes{Qt::Key_B} << false;
        // The map does hold a line for code 0, so a key that merely translated to 0 would wrongly
        // play it.
        QTest::newRow("key without a Windows code")
            << QStringList{"0;a.wav"} << KeyStrokes{Qt::Key_Hyper_L} << false;
        // The first line with a code decides, even when its file is missing; the second line is no
        // fallback.
        QTest::newRow("first line of a code has no file")
            << QStringList{"65;gone.wav", "65;a.wav"} << KeyStrokes{Qt::Key_A} << false;
    }

    // The program prepares every channel once its window shows, the first one opening the
    // device, and a binding stored later too; a prepared key's press then plays its sound.
    void channelsArePreparedAheadOfTheirFirstPress() {
        Engine engine;
        ProgramFolder program;
        program.WriteSound("a.wav", 1);
        const auto s = program.WriteSound("s.wav", 2);
        program.WriteKeys({"65;a.wav"});
        MessageBoxRecorder boxes;
        TFrmCenter window;
        // Loading the key map creates channels but does not open the device.
        QVERIFY(!window.DSMixer1.IsOpen());
        // Called directly because this test does not show the window.
        window.PrepareChannelsAhead();
        QTRY_VERIFY(window.DSMixer1.IsOpen());
        QCOMPARE(engine.Sound().CreateCount(), 1);
        QVERIFY(!AnyChannelPlays(window));

        // 83 is the code of S. The new channel must be prepared without another call to
        // PrepareChannelsAhead.
        window.Bindings().Store("83", "s.wav");
        QTRY_VERIFY(window.Bindings().Channels().size() == 2);
        // Runs the event loop for a moment so that pending preparation of the new channel can
        // happen before the press.
        QTest::qWait(50);
        QTest::keyPress(&window, Qt::Key_S);
        QVERIFY(Holds(engine.RenderLeft(kBlock), s));
        // Still 1: the second channel uses the device that the first one opened.
        QCOMPARE(engine.Sound().CreateCount(), 1);
        QCOMPARE(boxes.Boxes().size(), std::size_t{0});
        window.close();
    }

    void keyPlaysTheSoundBoundToItsCode() {
        QFETCH(QStringList, keyLines);
        QFETCH(KeyStrokes, strokes);
        QFETCH(bool, plays);
        Engine engine;
        ProgramFolder program;
        const auto a = program.WriteSound("a.wav", 1);
        std::vector<std::string> lines;
        for (const QString& line : keyLines) lines.push_back(line.toStdString());
        program.WriteKeys(lines);
        // Catches the missing-file message that the gone.wav row raises while the window is
        // constructed.
        MessageBoxRecorder boxes;
        TFrmCenter window;

        for (QKeyCombination stroke : strokes) Press(window, stroke);
        // The device opens on the first press that plays, so an open mixer tells a bound key from
        // an unbound one, even before anything is rendered.
        QCOMPARE(window.DSMixer1.IsOpen(), plays);
        QCOMPARE(window.gif->Animate(), plays);
        if (plays) QVERIFY(Holds(engine.RenderLeft(kBlock), a));
        window.close();
    }

    void repeatedPressRestartsTheSound_data() {
        QTest::addColumn<bool>("autoRepeat");
        QTest::newRow("second press") << false;
        QTest::newRow("key held down") << true;
    }

    // After one rendered block, the next block must again hold the start of the sound. Had the
    // sound simply gone on, that block would hold samples 4410 to 8819 and the comparison would
    // fail.
    void repeatedPressRestartsTheSound() {
        QFETCH(bool, autoRepeat);
        Engine engine;
        ProgramFolder program;
        const auto a = program.WriteSound("a.wav", 1);
        program.WriteKeys({"65;a.wav"});
        TFrmCenter window;

        QTest::keyPress(&window, Qt::Key_A);
        QVERIFY(Holds(engine.RenderLeft(kBlock), a));
        if (autoRepeat) {
            window.RepetirTecla1->trigger();  // a held key is one strike unless chosen
            // A held key arrives as pairs of release and press, both marked as auto-repeat, so the
            // release comes first here too.
            SendAutoRepeat(window, QEvent::KeyRelease, Qt::Key_A);
            SendAutoRepeat(window, QEvent::KeyPress, Qt::Key_A);
        } else {
            QTest::keyRelease(&window, Qt::Key_A);
            QTest::keyPress(&window, Qt::Key_A);
        }
        // Skips the first 441 samples, a tenth of the block or 10 ms, where the fading old sound
        // is still mixed in.
        QVERIFY(Holds(engine.RenderLeft(kBlock), a, kAfterFade));
        window.close();
    }

    void soundPlayedToItsEndPlaysAgain() {
        Engine engine;
        ProgramFolder program;
        const auto a = program.WriteSound("a.wav", 1, 0.05);
        program.WriteKeys({"65;a.wav"});
        TFrmCenter window;
        QTest::keyClick(&window, Qt::Key_A);
        TrkDSMixerChannel* channel = window.Bindings().Channels().front();
        // Each step renders four blocks, 400 ms of sound, and moves the clock by the same 400 ms
        // so that both stay in step. The limit of 30 steps, 12 seconds of device time, turns a
        // channel that never stops into a failed check below instead of an endless loop.
        for (int step = 0; step < 30 && channel->State() == 1; ++step) {
            engine.RenderLeft(kBlock * 4);
            engine.Advance(400);
        }
        QCOMPARE(channel->State(), 0);  // its refill thread stopped it after the end
        QTest::keyClick(&window, Qt::Key_A);
        // Renders exactly the length of the sound, so all of it is compared and not just its
        // start.
        QVERIFY(Holds(engine.RenderLeft(static_cast<std::uint32_t>(a.size())), a));
        window.close();
    }

    void twoKeysOverlap() {
        Engine engine;
        ProgramFolder program;
        const auto a = program.WriteSound("a.wav", 1);
        const auto s = program.WriteSound("s.wav", 2);
        program.WriteKeys({"65;a.wav", "83;s.wav"});
        TFrmCenter window;

        QTest::keyPress(&window, Qt::Key_A);
        // Uses up the first block of a, so s starts one block later.
        engine.RenderLeft(kBlock);
        QTest::keyPress(&window, Qt::Key_S);
        // The second block is a from sample 4410 on, added to s from its beginning.
        QVERIFY(Holds(engine.RenderLeft(kBlock), Mixed(a, kBlock, s, kBlock)));
        window.close();
    }

    void drummerMovesFromARestartingPressUntil300msAfterTheRelease() {
        Engine engine;
        ProgramFolder program;
        program.WriteSound("a.wav", 1);
        program.WriteKeys({"65;a.wav"});
        TFrmCenter window;
        QCOMPARE(window.Timer1->interval(), 300);
        // The timer already runs before any key, with the drummer at rest.
        QVERIFY(window.Timer1->isActive());
        QVERIFY(!window.gif->Animate());

        QTest::keyPress(&window, Qt::Key_A);
        QVERIFY(window.gif->Animate());
        QVERIFY(!window.Timer1->isActive());
        // An auto-repeat release does not count as letting the key go, so the timer stays off and
        // the drummer keeps moving.
        SendAutoRepeat(window, QEvent::KeyRelease, Qt::Key_A);
        QVERIFY(!window.Timer1->isActive());

        QTest::keyRelease(&window, Qt::Key_A);
        QVERIFY(window.Timer1->isActive());
        QVERIFY(window.gif->Animate());
        // The timer can fire only in the event loop, which has not run since the release, so a spy
        // attached here cannot miss the tick.
        QSignalSpy ticks(window.Timer1, &QTimer::timeout);
        // The 5000 ms are only an upper limit for a slow machine; the wait ends at the first tick.
        QVERIFY(ticks.wait(5000));
        QVERIFY(!window.gif->Animate());
        // The drummer returns to his first frame and does not freeze where the tick caught him.
        QCOMPARE(window.gif->CurrentFrame(), 0);
        QVERIFY(window.Timer1->isActive());  // it goes on ticking until the next restarting press

        QTest::keyPress(&window, Qt::Key_A);
        QVERIFY(window.gif->Animate());
        QVERIFY(!window.Timer1->isActive());
        window.close();
    }

    void unboundKeyChangesNothingButItsReleaseEnablesTheTimer() {
        Engine engine;
        ProgramFolder program;
        program.WriteSound("a.wav", 1);
        program.WriteKeys({"65;a.wav"});
        TFrmCenter window;
        QTest::keyPress(&window, Qt::Key_A);

        // The unbound press must leave the animation, the stopped timer and the sound of A as they
        // were.
        QTest::keyPress(&window, Qt::Key_B);
        QVERIFY(window.gif->Animate());
        QVERIFY(!window.Timer1->isActive());
        QCOMPARE(window.Bindings().Channels().front()->State(), 1);
        // The release does not ask whether its key is bound: letting B go starts the timer
        // although A is still down.
        QTest::keyRelease(&window, Qt::Key_B);
        QVERIFY(window.Timer1->isActive());
        window.close();
    }

    void deviceChoiceStopsEverySoundAndTheNextPressOpensIt() {
        Engine engine;
        ProgramFolder program;
        const auto a = program.WriteSound("a.wav", 1);
        program.WriteSound("s.wav", 2);
        program.WriteKeys({"65;a.wav", "83;s.wav"});
        TFrmCenter window;
        QTest::keyPress(&window, Qt::Key_A);
        QTest::keyPress(&window, Qt::Key_S);
        // Two sounding keys share one device, so it was created only once.
        QCOMPARE(engine.Sound().CreateCount(), 1);
        QCOMPARE(engine.Sound().LastGuid(), std::string());

        QAction* speakers = window.DeviceItems->actions().at(1);
        speakers->trigger();
        // The trigger alone must stop both sounds and close the mixer; no event loop runs in
        // between.
        QVERIFY(!AnyChannelPlays(window));
        QVERIFY(!window.DSMixer1.IsOpen());
        QCOMPARE(window.DSMixer1.DeviceIndex(), 1);
        QVERIFY(speakers->isChecked());
        QVERIFY(!window.DeviceItems->actions().at(0)->isChecked());
        // Choosing only stores the index. The count rises to 2 with the next press, which shows
        // that the opening is left to it.
        QCOMPARE(engine.Sound().CreateCount(), 1);

        QTest::keyPress(&window, Qt::Key_A);
        QCOMPARE(engine.Sound().CreateCount(), 2);
        QCOMPARE(engine.Sound().LastGuid(), std::string("Speakers"));
        // Checked from the first sample, without kAfterFade: after the switch the sound starts
        // afresh with nothing left to fade out.
        QVERIFY(Holds(engine.RenderLeft(kBlock), a));
        window.close();
    }

    // "button" and "manager" are handled by name in the test; any other value is the object name
    // of an action to trigger.
    void closeReleasesTheChannelsAndWritesTheSettingsOnce_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("title bar's close button") << "button";
        QTest::newRow("Sair in the menu bar") << "Sair2";
        QTest::newRow("Sair in the popup menu") << "Sair1";
        QTest::newRow("window manager") << "manager";
    }

    void closeReleasesTheChannelsAndWritesTheSettingsOnce() {
        QFETCH(QString, how);
        Engine engine;
        ProgramFolder program;
        program.WriteSound("a.wav", 1);
        program.WriteSound("s.wav", 2);
        program.WriteKeys({"65;a.wav", "83;s.wav"});
        TFrmCenter window;
        // The window must really be on screen: the click needs a visible button, and windowHandle
        // needs a native window.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::keyPress(&window, Qt::Key_A);
        QCOMPARE(window.DSMixer1.Channels().size(), 2u);
        // Set after construction, so the path found in the settings must have been written by the
        // close and cannot come from start-up.
        OpenWaveDir = program.File("sons/");

        if (how == "button") {
            QTest::mouseClick(
                window.suiFrmCenter->ButtonWidget(platform::SkinnedFrame::Button::Close),
                Qt::LeftButton);
        } else if (how == "manager") {
            window.windowHandle()->close();
        } else {
            window.findChild<QAction*>(how)->trigger();
        }
        QVERIFY(!window.isVisible());
        QVERIFY(window.DSMixer1.Channels().empty());
        // The close empties the key lines as well as the channels, while the window object still
        // exists.
        QVERIFY(window.Bindings().Lines().Count() == 0 && window.Bindings().Channels().empty());
        QCOMPARE(program.Folder().Read("batukey.ini"), ExpectedSettings(program.File("sons/")));

        // With the file removed, a second close that saved again would bring it back.
        std::filesystem::remove(program.File("batukey.ini"));
        window.close();
        QVERIFY(!program.Folder().Exists("batukey.ini"));
    }

    // A missing file does not end the load: all four lines are read, each bad one adds its own
    // message, and present.wav between them still gets its channel.
    void missingFilesGiveOneBoxEachInLineOrder() {
        Engine engine;
        ProgramFolder program;
        program.WriteSound("present.wav", 1);
        // A folder with the bound name exists but is no file, so it is reported as not found as
        // well.
        std::filesystem::create_directory(program.File("kit"));
        const std::string missing = program.File("sons/missing.wav");
        program.WriteKeys({"65;" + missing, "83;present.wav", "68;gone.wav", "70;kit"});
        MessageBoxRecorder boxes;
        TFrmCenter window;

        const QString notFound = QStringLiteral("Arquivo não encontrado:\r");
        // The message repeats the file as the key line writes it: the full path for the first
        // line, the bare name for the others.
        const QStringList expected{notFound + QString::fromStdString(missing),
                                   notFound + "gone.wav", notFound + "kit"};
        QStringList shown;
        for (const auto& box : boxes.Boxes()) {
            QCOMPARE(box.caption, QStringLiteral("Erro"));
            shown << box.text;
        }
        QCOMPARE(shown, expected);
        // Lines and channels differ in number: 4 lines are kept but only 1 has a channel, so an
        // index into one list is no index into the other.
        QCOMPARE(window.Bindings().Lines().Count(), 4);
        QCOMPARE(window.Bindings().Channels().size(), 1u);
        // The channel keeps its file name in upper case, so a comparison with it must convert
        // first.
        QCOMPARE(window.Bindings().Channels().front()->FileName(), LocaleUpperCase("present.wav"));
        window.close();
    }

    // One row fails because the file is no sound at all, the other because its sample format is
    // not accepted; the message column is a part of the expected text.
    void fileThatCannotBePlayedEndsTheLoadAndLeavesNoChannel_data() {
        QTest::addColumn<bool>("textFile");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a sound file") << true << "bad.wav";
        QTest::newRow("24-bit samples") << false << "Invalid number of bits per sample.";
    }

    void fileThatCannotBePlayedEndsTheLoadAndLeavesNoChannel() {
        QFETCH(bool, textFile);
        QFETCH(QString, message);
        Engine engine;
        ProgramFolder program;
        program.WriteSound("good.wav", 1);
        program.WriteSound("after.wav", 2);
        if (textFile) {
            program.Folder().Write("bad.wav", "these are words, not sound");
        } else {
            WriteTone(program.File("bad.wav"), SoundFileType::WavS24, 1, kRate, 0.1, 440);
        }
        program.WriteKeys({"65;good.wav", "66;bad.wav", "67;after.wav"});
        MessageBoxRecorder boxes;
        TFrmCenter window;

        // Unlike a missing file, which gives an "Erro" box and lets the load go on, this failure
        // ends it with a single "Batukey" box.
        QCOMPARE(boxes.Boxes().size(), 1u);
        QCOMPARE(boxes.Boxes()[0].caption, QStringLiteral("Batukey"));
        QVERIFY2(boxes.Boxes()[0].text.contains(message), qPrintable(boxes.Boxes()[0].text));
        // All three lines stay, but only good.wav has a channel: bad.wav failed and after.wav was
        // not reached.
        QCOMPARE(window.Bindings().Lines().Count(), 3);
        QCOMPARE(window.Bindings().Channels().size(), 1u);
        // The mixer must hold the same channels as the key map, so a half-made channel for bad.wav
        // left in the mixer would show here.
        QCOMPARE(window.DSMixer1.Channels(), window.Bindings().Channels());
        // 'C' is 67, the code of the line after the bad one; without a channel PlayKey returns
        // false.
        QVERIFY(!window.PlayKey('C'));
        window.close();
    }

    void unreadableKeyMapLeavesTheListsEmpty() {
        Engine engine;
        ProgramFolder program;
        // A folder in the place of Keys.txt makes reading the key map fail.
        std::filesystem::create_directory(program.File("Keys.txt"));
        MessageBoxRecorder boxes;
        TFrmCenter window;

        QCOMPARE(boxes.Boxes().size(), 1u);
        QCOMPARE(boxes.Boxes()[0].caption, QStringLiteral("Batukey"));
        QCOMPARE(window.Bindings().Lines().Count(), 0);
        QVERIFY(window.Bindings().Channels().empty());
        // With empty lists a key press must still be harmless and leave the drummer at rest.
        QTest::keyPress(&window, Qt::Key_A);
        QVERIFY(!window.gif->Animate());
        window.close();
    }

    // A desktop without PipeWire: the MIDI menu says there is no input, and the keys play on.
    void withoutPipeWireTheMidiMenuSaysNoInputIsAvailable() {
        // Set before the window looks for a server, and declared first so that it is restored only
        // after the window is gone.
        const ScopedVariable noServer("PIPEWIRE_RUNTIME_DIR", "/nonexistent/batukey-no-server");
        Engine engine;
        ProgramFolder program;
        program.WriteSound("a.wav", 1);
        program.WriteKeys({"65;a.wav"});
        MessageBoxRecorder boxes;
        TFrmCenter window;
        // The answer comes some time after construction, so the state is polled.
        QTRY_VERIFY(window.Midi().State() == MidiPads::Availability::kUnavailable);
        // The menu is filled each time it opens. The second round catches items being added to the
        // old ones: the count would then be 2.
        for (int opened = 0; opened < 2; ++opened) {
            // Emitting the signal fills the menu without putting a popup on the screen.
            emit window.EntradaMidi1->aboutToShow();
            const QList<QAction*> items = window.EntradaMidi1->actions();
            QCOMPARE(items.size(), 1);
            QCOMPARE(items[0]->text(), QStringLiteral("Nenhuma entrada MIDI disponível"));
            QVERIFY(!items[0]->isEnabled());
        }
        QVERIFY(window.PlayKey(65));
        QVERIFY(boxes.Boxes().empty());
        window.close();
    }

    void withoutOutputDevicesTheKeyPressReportsTheDeviceError() {
        // Without a sound service there are no devices to list, yet the window must still start.
        Engine engine(Engine::Service::None);
        ProgramFolder program;
        program.WriteSound("a.wav", 1);
        program.WriteKeys({"65;a.wav"});
        MessageBoxRecorder boxes;
        TFrmCenter window;
        QVERIFY(window.menudevices->actions().isEmpty());
        QCOMPARE(AppPath, program.Folder().Path());
        // The channel is loaded although it has nothing to play on; no error appears before a key
        // needs the device.
        QCOMPARE(window.Bindings().Channels().size(), 1u);
        QVERIFY(boxes.Boxes().empty());

        QTest::keyPress(&window, Qt::Key_A);
        QCOMPARE(boxes.Boxes().size(), 1u);
        QCOMPARE(boxes.Boxes()[0].caption, QStringLiteral("Batukey"));
        QCOMPARE(boxes.Boxes()[0].text, QStringLiteral("DirectSoundCreate pointer not assigned."));
        // The drummer starts and the timer stops even though the sound failed, just as for a press
        // that plays.
        QVERIFY(window.gif->Animate());
        QVERIFY(!window.Timer1->isActive());
        window.close();
    }

    // Keys come from the system to the window, whatever was pressed or clicked before: no
    // control takes the focus, so Alt leaves no menu waiting and Space or Enter click nothing.
    void everyKeyReachesTheWindow() {
        Engine engine;
        ProgramFolder program;
        for (const char* name : {"alt.wav", "space.wav", "enter.wav"}) program.WriteSound(name, 1);
        program.WriteKeys({"18;alt.wav", "32;space.wav", "13;enter.wav"});
        TFrmCenter window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Children that are windows themselves, such as menus, are left out. A control that
        // accepted focus could take Space or Enter for itself.
        for (QWidget* child : window.findChildren<QWidget*>()) {
            if (!child->isWindow()) QCOMPARE(child->focusPolicy(), Qt::NoFocus);
        }

        // Keys sent to the native window take Qt's normal route through focus and shortcuts, which
        // a key sent straight to the widget would bypass.
        QWindow* system = window.windowHandle();
        const Qt::Key keys[] = {Qt::Key_Alt, Qt::Key_Space, Qt::Key_Return};
        for (std::size_t i = 0; i < std::size(keys); ++i) {
            QTest::keyClick(system, keys[i]);
            // Relies on the channels having the order of the key lines, 18, 32 and 13, which
            // matches the keys array; a change to one needs the same change in the other.
            QCOMPARE(window.Bindings().Channels()[i]->State(), 1);
        }
        // No open popup means that Alt did not enter the menu, and the window still being visible
        // means that Space and Enter did not press its close button.
        QVERIFY(!QApplication::activePopupWidget());
        QVERIFY(window.isVisible());
        window.close();
    }
};

BATUKEY_WIDGET_TEST_MAIN(MainWindowTest)

#include "mainwindow_test.moc"
