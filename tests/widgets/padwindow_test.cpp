// The pads window: the keyboard drawn as a 105-key ISO keyboard and labelled as the layout
// labels it, each bound key with its sound's name, a struck key lit until its sound ends, keys
// typed into the window and clicked pads played through the main window's own key path, a
// sound dropped on a key bound as the define-key dialog binds it, a kit dropped anywhere
// offered to be opened, the key menu's actions, the pads' volume, pan and choke group and the
// master volume set from the window, and the window's place kept for the next start.

#include <QActionGroup>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QSlider>
#include <QSignalSpy>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <filesystem>
#include <set>
#include <span>

#include "app/KeyMap.h"
#include "app/PadSettings.h"
#include "app/PadTexts.h"
#include "app/Unit1.h"
#include "dialogs/SetKey.h"
#include "dialogs/SetKeyEdit.h"
#include "dialogs/Sobre.h"
#include "dialogs/uListaTeclas.h"
#include "engine/TrkDSMixerChannel.h"
#include "mainwindow_fixture.h"
#include "pads/KeyCaps.h"
#include "pads/KeyboardPlan.h"
#include "pads/LevelControl.h"
#include "pads/PadBoard.h"
#include "pads/PadLights.h"
#include "pads/PadWindow.h"
#include "platform/gui/GifAnimator.h"
#include "platform/text/IniFile.h"
#include "support/message_box_recorder.h"
#include "testkit/WidgetTestMain.h"

using namespace mainwindow;

namespace {

constexpr std::uint32_t kBlock = 4410;  // 100 ms

// The cap of the key that xkb names `xkbCode`.
pads::KeyCap CapOfKey(const pads::KeyCaps& caps, int xkbCode) {
    const auto plan = pads::KeyboardPlan();
    for (std::size_t i = 0; i < plan.size(); ++i) {
        if (plan[i].xkbCode == xkbCode) return caps.at(i);
    }
    return {0, QStringLiteral("no such key")};
}

QRectF PlaceOf(const pads::KeyPlace& key) {
    return QRectF(key.x, key.y, key.width, key.height);
}

// The main window with its pads window open, as Opções › Teclado… opens it.
pads::PadWindow& OpenPads(TFrmCenter& window) {
    window.Teclado1->trigger();
    return *window.PadWindow1;
}

void ClickKey(pads::PadWindow& pads, std::uint16_t code) {
    pads::PadBoard* board = pads.Board();
    QTest::mouseClick(board, Qt::LeftButton, {}, board->KeyRect(code).center());
}

// What a file manager sends when `path` is dragged over `point` of the board and dropped.
bool DropOn(pads::PadBoard& board, const std::string& path, QPoint point) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&board, &enter);
    QDragMoveEvent move(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&board, &move);
    if (!move.isAccepted()) return false;
    QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&board, &drop);
    return drop.isAccepted();
}

void OpenKeyMenu(pads::PadWindow& pads, std::uint16_t code) {
    pads::PadBoard* board = pads.Board();
    const QPoint at = board->KeyRect(code).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, board->mapToGlobal(at));
    QApplication::sendEvent(board, &event);
}

// The main window with its three dialogs, as the program makes them.
struct ProgramWindows {
    TFrmCenter center;
    TFrmSetKey setKey{center.Bindings(), *center.suiFrmCenter};
    TFrmListaTeclas keyList{center.Bindings(), *center.suiFrmCenter};
    TFrmSobre about{*center.suiFrmCenter};
    ProgramWindows() { center.SetDialogs({setKey, keyList, about}); }
    ~ProgramWindows() { center.close(); }
};

}  // namespace

class PadWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void theKeyboardIsAFullIsoKeyboardWithoutOverlaps() {
        const auto plan = pads::KeyboardPlan();
        QCOMPARE(plan.size(), std::size_t{105});
        std::set<int> xkbCodes;
        for (std::size_t i = 0; i < plan.size(); ++i) {
            QVERIFY2(xkbCodes.insert(plan[i].xkbCode).second,
                     qPrintable(QStringLiteral("xkb code %1 twice").arg(plan[i].xkbCode)));
            QVERIFY(plan[i].usCode != 0);
            QVERIFY(PlaceOf(plan[i]).right() <= pads::KeyboardWidth());
            QVERIFY(PlaceOf(plan[i]).bottom() <= pads::KeyboardHeight());
            for (std::size_t j = i + 1; j < plan.size(); ++j) {
                QVERIFY2(!PlaceOf(plan[i]).intersects(PlaceOf(plan[j])),
                         qPrintable(QStringLiteral("keys %1 and %2 overlap")
                                        .arg(plan[i].xkbCode)
                                        .arg(plan[j].xkbCode)));
            }
        }
    }

    // The label is what the layout types on the key; the code is what a press of it gives:
    // the letter typed for a letter, the US key at that place for the rest.
    void capsFollowTheLayout_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("variant");
        QTest::addColumn<int>("xkbCode");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("code");
        QTest::newRow("us Q") << "us" << "" << 24 << "Q" << 81;
        QTest::newRow("us 1") << "us" << "" << 10 << "1" << 49;
        QTest::newRow("us ;") << "us" << "" << 47 << ";" << 186;
        QTest::newRow("us F5 by name") << "us" << "" << 71 << "F5" << 116;
        QTest::newRow("us space by name") << "us" << "" << 65 << "Space" << 32;
        QTest::newRow("us right Windows as the left") << "us" << "" << 134 << "Meta" << 92;
        QTest::newRow("us keypad 7 as Num Lock types it") << "us" << "" << 79 << "7" << 103;
        QTest::newRow("us keypad /") << "us" << "" << 106 << "/" << 111;
        QTest::newRow("de keypad decimal comma") << "de" << "" << 91 << "," << 110;
        QTest::newRow("fr A where us has Q") << "fr" << "" << 24 << "A" << 65;
        QTest::newRow("fr M where us has ;") << "fr" << "" << 47 << "M" << 77;
        QTest::newRow("fr & on the 1 key") << "fr" << "" << 10 << "&" << 49;
        QTest::newRow("fr small é on the 2 key") << "fr" << "" << 11 << "é" << 50;
        QTest::newRow("fr dead circumflex") << "fr" << "" << 34 << "^" << 219;
        QTest::newRow("fr < beside left Shift") << "fr" << "" << 94 << "<" << 226;
        QTest::newRow("de Z where us has Y") << "de" << "" << 29 << "Z" << 90;
        QTest::newRow("de Y where us has Z") << "de" << "" << 52 << "Y" << 89;
        QTest::newRow("de ß after 0") << "de" << "" << 20 << "ß" << 189;
        QTest::newRow("de Ü after P") << "de" << "" << 34 << "Ü" << 219;
        QTest::newRow("dvorak ' where us has Q") << "us" << "dvorak" << 24 << "'" << 81;
        QTest::newRow("dvorak A stays") << "us" << "dvorak" << 38 << "A" << 65;
        QTest::newRow("dvorak S where us has ;") << "us" << "dvorak" << 47 << "S" << 83;
        QTest::newRow("unknown layout: us") << "zz" << "" << 24 << "Q" << 81;
    }

    void capsFollowTheLayout() {
        QFETCH(QString, layout);
        QFETCH(QString, variant);
        QFETCH(int, xkbCode);
        QFETCH(QString, label);
        QFETCH(int, code);
        const pads::KeyCaps caps = pads::KeyCapsOfLayout(layout.toUtf8().constData(),
                                                         variant.toUtf8().constData());
        QCOMPARE(caps.size(), pads::KeyboardPlan().size());
        const pads::KeyCap cap = CapOfKey(caps, xkbCode);
        QCOMPARE(cap.label, label);
        QCOMPARE(cap.code, code);
    }

    // A long hint wraps rather than keep the window wide.
    void theWindowCanBeMadeNarrow() {
        Engine engine;
        ProgramFolder program;
        PadTexts.hint.clear();
        for (int i = 0; i < 40; ++i) PadTexts.hint += "Haga clic en una tecla ";
        TFrmCenter window;
        pads::PadWindow& pads = OpenPads(window);
        QVERIFY(pads.minimumSizeHint().width() <= 480);
        pads.resize(480, 200);
        QCOMPARE(pads.width(), 480);
        window.close();
        LoadSettings();  // the texts' defaults again
    }

    // Offscreen there is no X server to ask: the caps are a US keyboard's.
    void withoutX11TheWindowShowsAUsKeyboard() {
        Engine engine;
        ProgramFolder program;
        TFrmCenter window;
        pads::PadWindow& pads = OpenPads(window);
        QVERIFY(pads.isVisible());
        QCOMPARE(CapOfKey(pads.Board()->Caps(), 24).label, QStringLiteral("Q"));
        window.close();
    }

    void boundKeysShowTheirSoundAndFollowEveryChange() {
        Engine engine;
        ProgramFolder program;
        program.WriteSound("kick.wav", 1);
        program.WriteSound("snare.wav", 2);
        program.WriteKeys({"65;kick.wav", "missing;nothing.wav", "83;gone.wav"});
        MessageBoxRecorder boxes;  // gone.wav is missing
        TFrmCenter window;
        pads::PadBoard* board = OpenPads(window).Board();
        QCOMPARE(board->SoundName(65), QStringLiteral("kick"));
        QCOMPARE(board->SoundName(83), QStringLiteral("gone"));  // shown, though it cannot play
        QCOMPARE(board->SoundName(68), QString());
        QVERIFY(!board->KeyRect(65).isEmpty());

        window.Bindings().Store("68", program.File("snare.wav"));
        QCOMPARE(board->SoundName(68), QStringLiteral("snare"));
        window.close();
    }

    // Keys typed into the pads window take the main window's path: the same lookup, the same
    // one strike for a held key, the drummer moving; the pad lights.
    void keysTypedIntoTheWindowPlayAsInTheMainWindow() {
        Engine engine;
        ProgramFolder program;
        const auto a = program.WriteSound("a.wav", 1);
        program.WriteKeys({"65;a.wav"});
        TFrmCenter window;
        pads::PadWindow& pads = OpenPads(window);
        QTest::keyPress(&pads, Qt::Key_A);
        QVERIFY(window.gif->Animate());
        QCOMPARE(window.Bindings().ChannelOfKey(65)->State(), 1);
        QVERIFY(pads.Lights().Level(65) > 0.9);
        engine.RenderLeft(kBlock);
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(&pads, &repeat);
        QVERIFY(Holds(engine.RenderLeft(kBlock), std::span(a).subspan(kBlock)));
        QTest::keyRelease(&pads, Qt::Key_A);
        QTRY_VERIFY(!window.gif->Animate());
        window.close();
    }

    // A strike from the main window lights the pad too; it glows while the sound plays and
    // goes dark once the sound has stopped.
    void aStruckPadLightsAndFadesWhenItsSoundEnds() {
        Engine engine;
        ProgramFolder program;
        program.WriteSound("a.wav", 1);
        program.WriteKeys({"65;a.wav"});
        TFrmCenter window;
        pads::PadWindow& pads = OpenPads(window);
        QTest::keyClick(&window, Qt::Key_A);
        QVERIFY(pads.Lights().Level(65) > 0.9);
        QCOMPARE(pads.Lights().Level(66), 0.0);
        QTest::qWait(200);
        QVERIFY(pads.Lights().Level(65) > 0.5);  // still playing: a glow
        window.Bindings().ChannelOfKey(65)->Stop();
        QTRY_COMPARE(pads.Lights().Level(65), 0.0);
        QVERIFY(!pads.Lights().AnyLit());
        window.close();
    }

    void aClickedKeyPlaysItsSound() {
        Engine engine;
        ProgramFolder program;
        const auto a = program.WriteSound("a.wav", 1);
        program.WriteKeys({"65;a.wav"});
        TFrmCenter window;
        pads::PadWindow& pads = OpenPads(window);
        ClickKey(pads, 66);  // unbound: nothing
        QCOMPARE(window.Bindings().ChannelOfKey(65)->State(), 0);
        ClickKey(pads, 65);
        QCOMPARE(window.Bindings().ChannelOfKey(65)->State(), 1);
        QVERIFY(pads.Lights().Level(65) > 0.9);
        QVERIFY(Holds(engine.RenderLeft(kBlock), a));
        QTRY_VERIFY(!window.gif->Animate());  // released with the mouse
        window.close();
    }

    // As the define-key dialog binds: Keys.txt written with the key's code, the key playing at
    // once; a second drop on the key replaces its sound.
    void aSoundDroppedOnAKeyBindsIt() {
        Engine engine;
        ProgramFolder program;
        program.WriteSound("a.wav", 1);
        const auto b = program.WriteSound("b.wav", 2);
        program.WriteKeys({"65;a.wav"});
        TFrmCenter window;
        pads::PadBoard& board = *OpenPads(window).Board();
        QVERIFY(DropOn(board, program.File("b.wav"), board.KeyRect(66).center()));
        QCOMPARE(program.Folder().Read("Keys.txt"),
                 "65;a.wav\r\n66;" + program.File("b.wav") + "\r\n");
        QCOMPARE(board.SoundName(66), QStringLiteral("b"));
        ClickKey(*window.PadWindow1, 66);
        QVERIFY(Holds(engine.RenderLeft(kBlock), b));

        QVERIFY(DropOn(board, program.File("a.wav"), board.KeyRect(66).center()));
        QCOMPARE(program.Folder().Read("Keys.txt"),
                 "65;a.wav\r\n66;" + program.File("a.wav") + "\r\n");
        window.close();
    }

    // A file that cannot be played is told and binds nothing; a drop beside the keys is
    // refused.
    void aDropThatCannotBindChangesNothing() {
        Engine engine;
        ProgramFolder program;
        program.WriteSound("a.wav", 1);
        program.Folder().Write("broken.wav", "RIFF this is no sound");
        program.WriteKeys({"65;a.wav"});
        MessageBoxRecorder boxes;
        TFrmCenter window;
        pads::PadBoard& board = *OpenPads(window).Board();
        QVERIFY(!DropOn(board, program.File("a.wav"), QPoint(1, 1)));
        DropOn(board, program.File("broken.wav"), board.KeyRect(66).center());
        QCOMPARE(boxes.Boxes().size(), std::size_t{1});
        QCOMPARE(program.Folder().Read("Keys.txt"), std::string("65;a.wav\r\n"));
        QCOMPARE(board.SoundName(66), QString());
        window.close();
    }

    void aKitDroppedAnywhereIsOfferedToOpen_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("folder");
        QTest::newRow("folder") << "kit" << true;
        QTest::newRow("drumkit.xml") << "drumkit.xml" << false;
        QTest::newRow("sfz") << "kit.SFZ" << false;
    }

    void aKitDroppedAnywhereIsOfferedToOpen() {
        QFETCH(QString, name);
        QFETCH(bool, folder);
        Engine engine;
        ProgramFolder program;
        const std::string path = program.File(name.toStdString());
        if (folder) {
            std::filesystem::create_directory(path);
        } else {
            program.Folder().Write(name.toStdString(), "<drumkit_info/>");
        }
        TFrmCenter window;
        pads::PadWindow pads(window.Bindings(), window.Pads(), &window);
        QSignalSpy kits(&pads, &pads::PadWindow::KitDropped);
        QVERIFY(DropOn(*pads.Board(), path, QPoint(1, 1)));
        QCOMPARE(kits.size(), 1);
        QCOMPARE(kits.first().first().toString(), QString::fromStdString(path));
        QVERIFY(!program.Folder().Exists("Keys.txt"));  // nothing bound
        window.close();
    }

    // Dropped on the window, a kit opens in the kit dialog of Abrir kit.
    void aDroppedKitOpensInTheKitDialog() {
        Engine engine;
        ProgramFolder program;
        const std::string kit = program.File("kit");
        std::filesystem::create_directory(kit);
        program.WriteSound("kit/kick.wav", 1);
        TFrmCenter window;
        pads::PadWindow& pads = OpenPads(window);
        QString shown;
        QTimer::singleShot(0, [&shown] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (dialog == nullptr) return;
            shown = dialog->metaObject()->className();
            dialog->close();
        });
        DropOn(*pads.Board(), kit, QPoint(1, 1));
        QCOMPARE(shown, QStringLiteral("TFrmKitPreview"));
        window.close();
    }

    void theKeyMenuPlaysRemovesAndDefines() {
        Engine engine;
        ProgramFolder program;
        program.WriteSound("a.wav", 1);
        program.WriteSound("b.wav", 2);
        program.WriteKeys({"65;a.wav", "66;b.wav"});
        ProgramWindows windows;
        pads::PadWindow& pads = OpenPads(windows.center);

        OpenKeyMenu(pads, 68);  // unbound: only Definir som…
        QCOMPARE(pads.MenuKey(), 68);
        QTRY_VERIFY(pads.KeyMenu->isVisible());
        QVERIFY(pads.DefineSoundItem->isEnabled());
        QVERIFY(!pads.PlayItem->isEnabled());
        QVERIFY(!pads.RemoveItem->isEnabled());
        pads.KeyMenu->close();

        OpenKeyMenu(pads, 65);
        QVERIFY(pads.PlayItem->isEnabled());
        pads.PlayItem->trigger();
        QCOMPARE(windows.center.Bindings().ChannelOfKey(65)->State(), 1);
        QVERIFY(pads.Lights().Level(65) > 0.9);

        OpenKeyMenu(pads, 66);
        pads.RemoveItem->trigger();
        QCOMPARE(program.Folder().Read("Keys.txt"), std::string("65;a.wav\r\n"));
        QCOMPARE(pads.Board()->SoundName(66), QString());

        QString capturedCode;
        QString captured;
        QTimer::singleShot(0, [&] {
            capturedCode = windows.setKey.Edit_KeyCode->text();
            captured = windows.setKey.LBL_KeySound->text();
            windows.setKey.close();
        });
        OpenKeyMenu(pads, 65);
        pads.DefineSoundItem->trigger();
        QCOMPARE(capturedCode, QStringLiteral("65"));
        QVERIFY2(captured.contains(QStringLiteral("a.wav")), qPrintable(captured));
        QCOMPARE(windows.setKey.Edit_KeyCode->text(), QString());  // emptied at its close
    }

    void volumeSliderPositionsAreWholeDecibels_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("volume");
        QTest::addColumn<QString>("shown");
        QTest::newRow("full") << 0 << 0 << "0 dB";
        QTest::newRow("-6 dB") << -6 << -600 << "−6 dB";
        QTest::newRow("quietest") << -40 << -4000 << "−40 dB";
        QTest::newRow("off") << pads::kVolumeOffPosition << -10000 << "off";
    }

    void volumeSliderPositionsAreWholeDecibels() {
        QFETCH(int, position);
        QFETCH(int, volume);
        QFETCH(QString, shown);
        QCOMPARE(pads::VolumeOfPosition(position), volume);
        QCOMPARE(pads::PositionOfVolume(volume), position);
        QCOMPARE(pads::VolumeText(position, QStringLiteral("off")), shown);
    }

    void volumesBetweenSliderStepsGoToTheNearest_data() {
        QTest::addColumn<int>("volume");
        QTest::addColumn<int>("position");
        QTest::newRow("-6.4 dB") << -640 << -6;
        QTest::newRow("-6.6 dB") << -660 << -7;
        QTest::newRow("below -40 dB is off") << -4001 << pads::kVolumeOffPosition;
    }

    void volumesBetweenSliderStepsGoToTheNearest() {
        QFETCH(int, volume);
        QFETCH(int, position);
        QCOMPARE(pads::PositionOfVolume(volume), position);
    }

    // The key menu's sliders and groups set the pad's settings at once and keep them in
    // Pads.ini; the menu opens showing what the key has. An unbound key has nothing to shape.
    void theKeyMenuShapesThePad() {
        Engine engine;
        ProgramFolder program;
        program.WriteSound("a.wav", 1);
        program.WriteKeys({"65;a.wav"});
        TFrmCenter window;
        pads::PadWindow& pads = OpenPads(window);
        OpenKeyMenu(pads, 68);
        QVERIFY(!pads.VolumeControl->isEnabled());
        QVERIFY(!pads.ChokeMenu->menuAction()->isEnabled());
        pads.KeyMenu->close();

        OpenKeyMenu(pads, 65);
        QVERIFY(pads.VolumeControl->isEnabled());
        pads.VolumeControl->Slider()->setValue(-6);
        pads.PanControl->Slider()->setValue(-30);
        pads.ChokeItems->actions().at(3)->trigger();
        const PadSettings::Pad pad = window.Pads().PadOf(65);
        QCOMPARE(pad.volume, -600);
        QCOMPARE(pad.pan, -3000);
        QCOMPARE(pad.chokeGroup, 3);
        const TIniFile file(program.File("Pads.ini"));
        QCOMPARE(file.ReadString("65", "Volume", ""), std::string("-600"));
        QCOMPARE(pads.PanControl->ValueText(), QStringLiteral("E 30"));
        pads.KeyMenu->close();

        window.Pads().SetVolume(65, PadSettings::kVolumeOff);
        OpenKeyMenu(pads, 65);
        QCOMPARE(pads.VolumeControl->Position(), pads::kVolumeOffPosition);
        QCOMPARE(pads.VolumeControl->ValueText(), QStringLiteral("desligado"));
        QCOMPARE(pads.PanControl->Position(), -30);
        QVERIFY(pads.ChokeItems->actions().at(3)->isChecked());
        window.close();
    }

    void theMasterVolumeIsSetAtTheWindowsFoot() {
        Engine engine;
        ProgramFolder program;
        TFrmCenter window;
        window.Pads().SetMasterVolume(-300);
        pads::PadWindow& pads = OpenPads(window);
        QCOMPARE(pads.MasterControl->Position(), -3);
        pads.MasterControl->Slider()->setValue(-12);
        QCOMPARE(window.Pads().MasterVolume(), -1200);
        QCOMPARE(TIniFile(program.File("Pads.ini")).ReadString("Pads", "MasterVolume", ""),
                 std::string("-1200"));
        window.close();
    }

    // A Pads.ini that cannot be written is told once per change, and the controls go back to
    // what the settings still are.
    void aChangeThatCannotBeKeptIsToldAndUndone() {
        Engine engine;
        ProgramFolder program;
        program.WriteSound("a.wav", 1);
        program.WriteKeys({"65;a.wav"});
        std::filesystem::create_directory(program.File("Pads.ini"));
        MessageBoxRecorder boxes;
        TFrmCenter window;
        const std::size_t atStart = boxes.Boxes().size();  // the unreadable file, told at start
        pads::PadWindow& pads = OpenPads(window);
        pads.MasterControl->Slider()->setValue(-12);
        QCOMPARE(boxes.Boxes().size(), atStart + 1);
        QCOMPARE(pads.MasterControl->Position(), 0);
        OpenKeyMenu(pads, 65);
        pads.VolumeControl->Slider()->setValue(-6);
        QCOMPARE(boxes.Boxes().size(), atStart + 2);
        QCOMPARE(pads.VolumeControl->Position(), 0);
        QCOMPARE(window.Pads().PadOf(65).volume, 0);
        window.close();
    }

    // Closed, the window writes its frame to the settings file, beside the other lines there;
    // the next window opens there. A malformed value is ignored.
    void theWindowKeepsItsPlace() {
        Engine engine;
        ProgramFolder program;
        program.Folder().Write("batukey.ini", "[Other]\r\nKept=1\r\n");
        {
            TFrmCenter window;
            pads::PadWindow& pads = OpenPads(window);
            pads.resize(700, 260);
            pads.move(40, 50);
            window.close();
            QVERIFY(!pads.isVisible());
        }
        const TIniFile file(program.File("batukey.ini"));
        QCOMPARE(file.ReadString("Other", "Kept", ""), std::string("1"));
        QCOMPARE(file.ReadString("PadWindow", "Width", ""), std::string("700"));
        {
            TFrmCenter window;
            pads::PadWindow& pads = OpenPads(window);
            QCOMPARE(pads.size(), QSize(700, 260));
            QCOMPARE(pads.pos(), QPoint(40, 50));
            window.close();
        }
        TIniFile(program.File("batukey.ini")).WriteString("PadWindow", "Width", "wide");
        TFrmCenter window;
        pads::PadWindow& pads = OpenPads(window);
        QVERIFY(pads.width() != 700);
        window.close();
    }
};

BATUKEY_WIDGET_TEST_MAIN(PadWindowTest)

#include "padwindow_test.moc"
