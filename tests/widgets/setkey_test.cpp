// The define-key dialog on a real main window in a temporary program folder: the key panel,
// key capture with real key events, the blinking panel, browsing, the preview, Criar with its
// checks and the key map it writes, and the sound the bound key then plays, rendered on a
// manually clocked output in virtual time.

#include "dialogs/SetKey.h"

#include <QApplication>
#include <QtTest>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/DialogInputs.h"
#include "app/KeyBindings.h"
#include "app/KeyMap.h"
#include "app/TImage.h"
#include "app/Unit1.h"
#include "app/uRotinas.h"
#include "dialogs/SetKeyEdit.h"
#include "engine/DeviceList.h"
#include "engine/TrkDSMixerChannel.h"
#include "platform/gui/FlatButton.h"
#include "platform/gui/FlatPanel.h"
#include "platform/gui/OpenFilePrompt.h"
#include "platform/gui/PlainLabel.h"
#include "platform/gui/SkinnedFrame.h"
#include "platform/preview/WavePreview.h"
#include "platform/preview/WavePreviewPlayer.h"
#include "platform/system/ExeName.h"
#include "platform/testing/ManualSoundOutput.h"
#include "support/channel_rig.h"
#include "support/message_box_recorder.h"
#include "support/prompt_recorder.h"
#include "support/sync_virtual_time.h"
#include "support/temp_folder.h"
#include "testkit/SoundFiles.h"
#include "testkit/WidgetTestMain.h"

namespace {

using testkit::NoiseSamples;
using testkit::SoundFileType;
using testkit::WriteSamples;

// At 44100 frames a second, 0.3 seconds gives 13230 frames of noise. That is also short enough for
// a test to wait in real time for the sound to end by itself.
constexpr double kSoundSeconds = 0.3;
constexpr int kRate = 44100;

// Takes the place of the sound preview: it plays nothing, reports success and keeps the path and
// flags of the calls in the order they came, so a test can compare the whole list at once.
struct PreviewRecorder : platform::WavePreview {
    bool PlaySound(const std::string& path, std::uint32_t flags) override {
        calls.emplace_back(path, flags);
        return true;
    }
    std::vector<std::pair<std::string, std::uint32_t>> calls;
};

// Read from the palette at the moment of the call, so the expected colour follows whatever style
// the test runs under instead of a fixed value.
QColor Highlight() {
    return QApplication::palette().color(QPalette::Highlight);
}

QColor ButtonFace() {
    return QApplication::palette().color(QPalette::Button);
}

// A program folder, the main window and the dialog, with the output devices, the clock, the
// message boxes, the open-file dialog and the preview in the test's hands. Sounds are noise,
// different for each file, 16-bit stereo at the output's rate, so what plays is compared
// sample for sample.
class Stage {
  public:
    // By the time this body runs the members below exist, so the replaced sound, prompt and
    // preview services are already in force. The executable name has to point into the temporary
    // folder before Start loads the settings, because the program folder follows from it. With
    // empty `keys` no Keys.txt is written at all, which is a different case from an empty file.
    explicit Stage(const std::string& keys = "") {
        rkDSMixerInitialize();
        platform::OverrideExeName(folder_.File("batukey"));
        if (!keys.empty()) folder_.Write("Keys.txt", keys);
    }

    // The order matters. The dialog was built on the main window's bindings and frame, so it goes
    // first; the main window with its channels goes next, and the mixer is finalized only when
    // they are gone. The members then fall in reverse order of declaration.
    ~Stage() {
        dialog_.reset();
        // There is no main window if a test ends before it calls Start.
        if (main_) main_->close();
        main_.reset();
        rkDSMixerFinalize();
        platform::OverrideExeName("");
    }

    // Writes a sound file in the program folder; returns its samples.
    std::vector<std::int16_t> Sound(const std::string& name) {
        // The seed grows with each call, 101 for the first file of a stage and 102 for the second,
        // so two files hold different noise and a wrong sound shows up as a difference in samples.
        auto samples = NoiseSamples(2, kRate, kSoundSeconds, ++seed_);
        // For "kit/surdo.wav" this makes the folder "kit"; for a bare name the parent is the
        // program folder, which is already there, and the call does nothing.
        std::filesystem::create_directories(
            std::filesystem::path(folder_.File(name)).parent_path());
        WriteSamples(folder_.File(name), SoundFileType::WavS16, 2, kRate, samples);
        return samples;
    }

    // Starts the program: settings, the main window and the dialog, shown and active. The
    // dialog shows the texts of `inputs` and browses from its folders.
    TFrmSetKey& Start(const TDialogInputs& inputs = ProgramDialogInputs()) {
        // Comes before the windows are built, since the dialog takes its first browsing folder
        // from the settings loaded here.
        LoadSettings();
        main_ = std::make_unique<TFrmCenter>();
        main_->show();
        // Needs the main window, as the dialog works on that window's own bindings: what Criar
        // stores is what PlayKey and Plays then use.
        dialog_ = std::make_unique<TFrmSetKey>(main_->Bindings(), *main_->suiFrmCenter, inputs);
        dialog_->show();
        dialog_->activateWindow();
        // A failed activation only warns. KeyTarget asks the dialog for its own focus widget,
        // which Qt remembers for a window even while that window is inactive.
        if (!QTest::qWaitForWindowActive(dialog_.get())) qWarning("the dialog is not active");
        return *dialog_;
    }

    // Whether key `code`, pressed on the main window, plays exactly `samples` from their
    // start. The sound is stopped afterwards and its fade-out played, so the next key is heard
    // alone.
    bool Plays(std::uint16_t code, const std::vector<std::int16_t>& samples) {
        // A key the main window refuses counts as not playing, and no output is rendered for it,
        // so the clock stays where it was.
        if (!main_->PlayKey(code)) return false;
        const std::size_t frames = FramesOf(100);
        // Nothing is heard until the test renders, so the first frame rendered here is the first
        // frame after the key press. That is why both sides are compared from frame 0, and why a
        // late start or a second sound mixed in would fail the comparison.
        const auto output = sound_.Stream().RenderInt16(static_cast<std::uint32_t>(frames));
        // Stops all the channels, since the key code alone does not tell which one sounded. The
        // short render after it uses up the fade-out; without it the tail would mix into the next
        // call's output and spoil an exact comparison.
        for (TrkDSMixerChannel* channel : main_->Bindings().Channels()) channel->Stop();
        sound_.Stream().RenderInt16(static_cast<std::uint32_t>(FramesOf(20)));
        // FirstDifference gives the position of the first unequal sample, so -1 means that the
        // whole stretch matched.
        return FirstDifference(output, 0, samples, 0, frames) == -1;
    }

    TFrmCenter& Main() { return *main_; }
    KeyBindings& Bindings() { return main_->Bindings(); }
    TFrmSetKey& Dialog() { return *dialog_; }
    const TempFolder& Folder() const { return folder_; }
    MessageBoxRecorder& Boxes() { return boxes_; }
    PromptRecorder& Prompt() { return prompt_; }
    PreviewRecorder& Preview() { return preview_; }

  private:
    // The order of declaration is part of the design. The sound system, prompt and preview stand
    // before the replacements that refer to them, so on destruction the replacements are undone
    // first and no service is left pointing at a destroyed object.
    VirtualTime time_;
    platform::ManualSoundSystem sound_;
    PromptRecorder prompt_;
    PreviewRecorder preview_;
    platform::Service<platform::SoundSystem>::Replacement soundService_{sound_};
    platform::Service<platform::OpenFilePrompt>::Replacement promptService_{prompt_};
    platform::Service<platform::WavePreview>::Replacement previewService_{preview_};
    TempFolder folder_;
    MessageBoxRecorder boxes_;
    std::uint32_t seed_ = 100;
    std::unique_ptr<TFrmCenter> main_;
    std::unique_ptr<TFrmSetKey> dialog_;
};

// Keys go to the control with the focus, as the window system sends them.
QWidget* KeyTarget(TFrmSetKey& dialog) {
    // With no focused child the dialog itself receives the event, so there is a receiver in either
    // case.
    return dialog.focusWidget() != nullptr ? dialog.focusWidget() : &dialog;
}

// Sends the press alone and synchronously, so a test can look at the dialog between press and
// release. The modifiers stay empty: a shifted letter is expressed by its key and the text it
// types, such as Key_A with "A".
void Press(TFrmSetKey& dialog, Qt::Key key, const QString& text = QString()) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(KeyTarget(dialog), &event);
}

// `autoRepeat` marks the release as one of those Qt sends while a key is held down, as opposed to
// the finger leaving the key.
void Release(TFrmSetKey& dialog, Qt::Key key, bool autoRepeat = false) {
    QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(KeyTarget(dialog), &event);
}

// Gives the path, captures the key A and clicks Criar.
void BindA(TFrmSetKey& dialog, const QString& path) {
    // The order is fixed by the dialog: the panel takes no click until a path is given, and Criar
    // is disabled during a capture, so the key must be released before the last click. The code
    // that results is 65.
    dialog.Edit_KeyFile->setText(path);
    QTest::mouseClick(dialog.PanelTecla, Qt::LeftButton);
    Press(dialog, Qt::Key_A, QStringLiteral("a"));
    Release(dialog, Qt::Key_A);
    QTest::mouseClick(dialog.BtnCriar, Qt::LeftButton);
}

QString Path(const Stage& stage, const std::string& name) {
    return QString::fromStdString(stage.Folder().File(name));
}

}  // namespace

// Qt Test runs the private slots as tests; a slot ending in _data fills the table for the slot of
// the same name, which then runs once for each row. The tests build their own Stage, so each run
// has a fresh folder, key map and dialog. A failed check returns from the slot, and the Stage's
// destructor still tidies up.
class SetKeyTest : public QObject {
    Q_OBJECT

  private slots:
    // ---- creation ----

    void createdWithItsTextsPlacesAndTheMainWindowsTitleBar() {
        // No keys and no actions on the dialog, so all that is checked below is the state straight
        // after it was built and shown.
        Stage stage;
        TFrmSetKey& dialog = stage.Start();
        using Button = platform::SkinnedFrame::Button;
        QCOMPARE(dialog.size(), QSize(319, 330));
        QCOMPARE(dialog.suiFrmSetKey->Caption(), QStringLiteral("Definir Teclas"));
        QVERIFY(dialog.suiFrmSetKey->IsButtonVisible(Button::Close));
        QVERIFY(!dialog.suiFrmSetKey->IsButtonVisible(Button::Minimize));
        QVERIFY(!dialog.suiFrmSetKey->IsButtonVisible(Button::ControlBox));
        QVERIFY(dialog.suiFrmSetKey->ControlBoxMenu() == nullptr);
        QCOMPARE(dialog.FlatPanel1->geometry(), QRect(11, 43, 294, 238));
        QCOMPARE(dialog.PanelTecla->geometry(), QRect(25, 191, 168, 50));
        QCOMPARE(dialog.PanelTecla->Caption(), QStringLiteral("Clique para Definir a Tecla"));
        QCOMPARE(dialog.LBL_Localiza2->text(), QStringLiteral("Localizar"));
        QCOMPARE(dialog.LBL_Localiza2->toolTip(),
                 QStringLiteral("Clique aqui para indicar o caminho do arquivo"));
        QCOMPARE(dialog.ImgAbreArq->toolTip(), dialog.LBL_Localiza2->toolTip());
        QCOMPARE(dialog.ImgTocaSom->toolTip(),
                 QStringLiteral("Clique aqui para tocar o som selecionado acima"));
        QCOMPARE(dialog.Edit_KeyFile->geometry().topLeft(), QPoint(24, 80));
        // The user cannot type into these two fields; their content comes from a key capture.
        QVERIFY(dialog.Edit_KeyCode->isReadOnly() && dialog.Edit_KeyChar->isReadOnly());
        QCOMPARE(dialog.BtnCriar->geometry(), QRect(152, 292, 73, 25));
        QCOMPARE(dialog.BtnFechar->text(), QStringLiteral("Fechar"));
        // The blink timer is set to half a second but must stand still until a capture starts.
        QCOMPARE(dialog.Timer1->interval(), 500);
        QVERIFY(!dialog.Timer1->isActive());
        QCOMPARE(dialog.OpenDialog1.Filter(),
                 QStringLiteral("Wave Audio (*.wav)|*.wav|Todos (*.*)|*.*"));
        // With no folder kept from earlier browsing, the open-file dialog starts in the program
        // folder.
        QCOMPARE(dialog.OpenDialog1.InitialDir(), Path(stage, ""));
        QCOMPARE(dialog.focusWidget(), dialog.Edit_KeyFile);
        // Every control lies inside the group or the window, and the labels inside the group.
        for (const QWidget* label : dialog.FlatPanel1->findChildren<platform::PlainLabel*>()) {
            // A widget's geometry is given in its parent's coordinates, which is why it is
            // compared with the panel's rect() and not with its geometry().
            QVERIFY2(dialog.FlatPanel1->rect().contains(label->geometry()),
                     qPrintable(label->objectName()));
        }
    }

    // ---- the key panel ----

    void panelEnabledExactlyWhileAPathIsGiven() {
        Stage stage;
        TFrmSetKey& dialog = stage.Start();
        QVERIFY(!dialog.PanelTecla->isEnabled());
        // Typed with key events rather than set, so the path goes from empty to one character and
        // back to empty, and the panel has to follow in both directions.
        QTest::keyClicks(dialog.Edit_KeyFile, QStringLiteral("c"));
        QVERIFY(dialog.PanelTecla->isEnabled());
        QTest::keyClick(dialog.Edit_KeyFile, Qt::Key_Backspace);
        QVERIFY(!dialog.PanelTecla->isEnabled());
        QTest::mouseClick(dialog.PanelTecla, Qt::LeftButton);
        QVERIFY(!dialog.Capturing());  // a disabled panel takes no click
    }

    void captureStartsOnAClickAndSetsThePanelUp() {
        Stage stage;
        TFrmSetKey& dialog = stage.Start();
        dialog.Edit_KeyFile->setText(QStringLiteral("/sons/caixa.wav"));
        // The focus is moved away first, so the last check of this test proves that the click
        // itself brings it to the path.
        dialog.BtnFechar->setFocus();
        QTest::mouseClick(dialog.PanelTecla, Qt::LeftButton);
        QVERIFY(dialog.Capturing());
        QCOMPARE(dialog.PanelTecla->Caption(), QStringLiteral("Pressione uma Tecla"));
        QCOMPARE(dialog.PanelTecla->Color(), Highlight());
        QCOMPARE(dialog.PanelTecla->TextColor(), QColor(Qt::white));
        QCOMPARE(dialog.PanelTecla->cursor().shape(), Qt::BusyCursor);
        // The path has the focus during a capture and so receives the keys; being read-only keeps
        // the captured key from being typed into it.
        QVERIFY(dialog.Edit_KeyFile->isReadOnly());
        QVERIFY(dialog.Timer1->isActive());
        // Criar stays disabled until the capture ends, so a click cannot store a key while it is
        // still being chosen.
        QVERIFY(!dialog.BtnCriar->isEnabled());
        QCOMPARE(dialog.focusWidget(), dialog.Edit_KeyFile);
    }

    // ---- key capture ----

    void keysRecordTheLastKeyPressedBeforeTheFirstRelease_data() {
        QTest::addColumn<QList<int>>("presses");  // keys pressed in order
        QTest::addColumn<QStringList>("texts");   // the character each one types
        QTest::addColumn<int>("released");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("character");
        // Each press overwrites the one before: Shift records 16, then A records 65, and the
        // release leaves 65 with "A".
        QTest::newRow("Shift then A") << QList<int>{Qt::Key_Shift, Qt::Key_A}
                                      << QStringList{"", "A"} << int(Qt::Key_A) << "65"
                                      << "A";
        QTest::newRow("Shift alone")
            << QList<int>{Qt::Key_Shift} << QStringList{""} << int(Qt::Key_Shift) << "16"
            << "";
        // The key types a small "a", but the field shows it as "A"; the code is the key's, 65 in
        // both cases.
        QTest::newRow("a shown in upper case")
            << QList<int>{Qt::Key_A} << QStringList{"a"} << int(Qt::Key_A) << "65"
            << "A";
        // The character is overwritten along with the code. A gives 65 and "A", then F1 gives 112
        // and types nothing, so the field must end up empty and not keep the "A".
        QTest::newRow("A then F1, F1 released")
            << QList<int>{Qt::Key_A, Qt::Key_F1} << QStringList{"a", ""} << int(Qt::Key_F1) << "112"
            << "";
        // The release need not belong to the last key pressed. Letting go of A ends the capture,
        // and what stays is the 1 that was pressed after it, code 49.
        QTest::newRow("A then 1, A released")
            << QList<int>{Qt::Key_A, Qt::Key_1} << QStringList{"a", "1"} << int(Qt::Key_A) << "49"
            << "1";
        // Enter does come with a text, "\r", but a control character is not shown, so only the
        // code 13 is recorded.
        QTest::newRow("Enter types no character shown")
            << QList<int>{Qt::Key_Return} << QStringList{"\r"} << int(Qt::Key_Return) << "13"
            << "";
    }

    void keysRecordTheLastKeyPressedBeforeTheFirstRelease() {
        QFETCH(QList<int>, presses);
        QFETCH(QStringList, texts);
        QFETCH(int, released);
        QFETCH(QString, code);
        QFETCH(QString, character);
        Stage stage;
        TFrmSetKey& dialog = stage.Start();
        dialog.Edit_KeyFile->setText(QStringLiteral("/sons/caixa.wav"));
        QTest::mouseClick(dialog.PanelTecla, Qt::LeftButton);
        // Only presses are sent here, and none of them may end the capture.
        for (int i = 0; i < presses.size(); ++i) {
            Press(dialog, Qt::Key(presses[i]), texts[i]);
            QVERIFY(dialog.Capturing());
        }
        // One release is enough. In the rows with two keys the other key is still down at this
        // point, and the dialog must already be back to its resting look, with the path editable
        // and Criar enabled.
        Release(dialog, Qt::Key(released));
        QCOMPARE(dialog.Edit_KeyCode->text(), code);
        QCOMPARE(dialog.Edit_KeyChar->text(), character);
        QVERIFY(!dialog.Capturing());
        QCOMPARE(dialog.PanelTecla->Caption(), QStringLiteral("Clique para Definir a Tecla"));
        QCOMPARE(dialog.PanelTecla->Color(), ButtonFace());
        QCOMPARE(dialog.PanelTecla->TextColor(), QColor(Qt::black));
        QCOMPARE(dialog.PanelTecla->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(!dialog.Edit_KeyFile->isReadOnly());
        QVERIFY(!dialog.Timer1->isActive());
        QVERIFY(dialog.BtnCriar->isEnabled());
        QVERIFY(dialog.isVisible());  // Enter did not close it
    }

    void autoRepeatReleasesDoNotEndTheCapture() {
        Stage stage;
        TFrmSetKey& dialog = stage.Start();
        dialog.Edit_KeyFile->setText(QStringLiteral("/sons/caixa.wav"));
        QTest::mouseClick(dialog.PanelTecla, Qt::LeftButton);
        // Plays through a held key: press, a repeat release, press again. The capture must survive
        // that and end at the real release, with B's code 66.
        Press(dialog, Qt::Key_B, QStringLiteral("b"));
        Release(dialog, Qt::Key_B, true);
        Press(dialog, Qt::Key_B, QStringLiteral("b"));
        QVERIFY(dialog.Capturing());
        Release(dialog, Qt::Key_B);
        QVERIFY(!dialog.Capturing());
        QCOMPARE(dialog.Edit_KeyCode->text(), QStringLiteral("66"));
    }

    void keysOutsideACaptureRecordNothing() {
        Stage stage;
        TFrmSetKey& dialog = stage.Start();
        // Outside a capture the same letters are plain typing: they land in the path, and the code
        // field stays empty.
        QTest::keyClicks(dialog.Edit_KeyFile, QStringLiteral("x.wav"));
        QCOMPARE(dialog.Edit_KeyFile->text(), QStringLiteral("x.wav"));  // the edit got them
        QVERIFY(dialog.Edit_KeyCode->text().isEmpty());
    }

    // Esc closes the dialog as Fechar does, as it closes the key list, unless it is the key
    // being captured.
    void escapeClosesTheDialogUnlessItIsCaptured() {
        Stage stage;
        TFrmSetKey& dialog = stage.Start();
        dialog.Edit_KeyFile->setText(QStringLiteral("/sons/caixa.wav"));
        QTest::mouseClick(dialog.PanelTecla, Qt::LeftButton);
        // During a capture Esc is a key like the others: it is recorded as 27 and the window stays
        // open. Its release ends the capture, so the next Esc is no longer recorded and closes the
        // dialog.
        Press(dialog, Qt::Key_Escape, QStringLiteral("\x1b"));
        Release(dialog, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.Edit_KeyCode->text(), QStringLiteral("27"));

        QTest::keyClick(KeyTarget(dialog), Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QVERIFY(dialog.Edit_KeyFile->text().isEmpty());
        QVERIFY(dialog.Edit_KeyCode->text().isEmpty());
    }

    void aSecondClickDuringCaptureChangesNothing() {
        Stage stage;
        TFrmSetKey& dialog = stage.Start();
        dialog.Edit_KeyFile->setText(QStringLiteral("/sons/caixa.wav"));
        QTest::mouseClick(dialog.PanelTecla, Qt::LeftButton);
        // Calling the handler directly gives one tick without waiting for the timer. It turns the
        // panel from the highlight to the button face, so a click that set the capture up again
        // would show as a return to the highlight.
        dialog.Timer1Timer();
        Press(dialog, Qt::Key_C, QStringLiteral("c"));
        QTest::mouseClick(dialog.PanelTecla, Qt::LeftButton);
        QVERIFY(dialog.Capturing());
        QCOMPARE(dialog.PanelTecla->Color(), ButtonFace());  // not turned to the highlight again
        // The key pressed before the second click is kept as well: 67 is C.
        QCOMPARE(dialog.Edit_KeyCode->text(), QStringLiteral("67"));
        QVERIFY(dialog.Timer1->isActive());
        dialog.Timer1Timer();  // the blink goes on in step
        QCOMPARE(dialog.PanelTecla->Color(), Highlight());
    }

    // ---- blinking and focus ----

    void panelBlinksFromTheHighlightAndThePhaseCarriesOver() {
        Stage stage;
        TFrmSetKey& dialog = stage.Start();
        dialog.Edit_KeyFile->setText(QStringLiteral("/sons/caixa.wav"));
        QTest::mouseClick(dialog.PanelTecla, Qt::LeftButton);
        // The list starts with the colour the click itself sets, before the first tick.
        QList<QColor> colours{dialog.PanelTecla->Color()};
        for (int tick = 0; tick < 3; ++tick) {
            dialog.Timer1Timer();
            colours << dialog.PanelTecla->Color();
        }
        // The ticks alternate across captures, while the click sets the highlight regardless of
        // the phase. Ticks 1 to 3 paint button face, highlight, button face; the next capture goes
        // on with ticks 4 to 6 as highlight, button face, highlight.
        QCOMPARE(colours, (QList<QColor>{Highlight(), ButtonFace(), Highlight(), ButtonFace()}));

        Press(dialog, Qt::Key_A, QStringLiteral("a"));
        Release(dialog, Qt::Key_A);
        QTest::mouseClick(dialog.PanelTecla, Qt::LeftButton);
        colours = {dialog.PanelTecla->Color()};
        for (int tick = 0; tick < 3; ++tick) {
            dialog.Timer1Timer();
            colours << dialog.PanelTecla->Color();
        }
        // Three ticks left the phase set, so the next capture's first tick keeps the highlight.
        QCOMPARE(colours, (QList<QColor>{Highlight(), Highlight(), ButtonFace(), Highlight()}));
    }

    void eachTickPutsTheFocusInThePathWithTheCaretAtTheEnd() {
        Stage stage;
        TFrmSetKey& dialog = stage.Start();
        dialog.Edit_KeyFile->setText(QStringLiteral("/sons/caixa.wav"));
        QTest::mouseClick(dialog.PanelTecla, Qt::LeftButton);
        // Both the focus and the caret are put out of place, so the tick has something to mend:
        // the caret goes from 3 to 15, the length of "/sons/caixa.wav".
        dialog.BtnFechar->setFocus();
        dialog.Edit_KeyFile->setCursorPosition(3);
        dialog.Timer1Timer();
        QCOMPARE(dialog.focusWidget(), dialog.Edit_KeyFile);
        QCOMPARE(dialog.Edit_KeyFile->cursorPosition(), dialog.Edit_KeyFile->text().size());
        // The caret is moved only when the tick has to bring the focus back. With the focus
        // already in the path, a caret placed at 3 stays there.
        dialog.Edit_KeyFile->setCursorPosition(3);
        dialog.Timer1Timer();  // already the active control: the caret stays
        QCOMPARE(dialog.Edit_KeyFile->cursorPosition(), 3);
    }

    // ---- closing ----

    void closingEndsTheCaptureAndEmptiesTheFields_data() {
        // Both ways of closing share one set of checks, so they cannot drift apart.
        QTest::addColumn<bool>("titleBarButton");
        QTest::newRow("Fechar") << false;
        QTest::newRow("title bar close button") << true;
    }

    void closingEndsTheCaptureAndEmptiesTheFields() {
        QFETCH(bool, titleBarButton);
        Stage stage;
        TFrmSetKey& dialog = stage.Start();
        dialog.Edit_KeyFile->setText(QStringLiteral("/sons/caixa.wav"));
        QTest::mouseClick(dialog.PanelTecla, Qt::LeftButton);
        // The key is pressed but not released, so the dialog is closed in the middle of a capture,
        // with a code already in the field that closing has to clear.
        Press(dialog, Qt::Key_A, QStringLiteral("a"));
        if (titleBarButton) {
            dialog.suiFrmSetKey->ButtonWidget(platform::SkinnedFrame::Button::Close)->click();
        } else {
            QTest::mouseClick(dialog.BtnFechar, Qt::LeftButton);
        }
        QVERIFY(!dialog.isVisible());
        QVERIFY(!dialog.Capturing());
        QVERIFY(!dialog.Timer1->isActive());
        // Closing hides the dialog but leaves the object alive, so its state can still be read. It
        // must match a newly opened one: Criar enabled, the path editable and empty, and the panel
        // disabled because there is no path.
        QVERIFY(dialog.BtnCriar->isEnabled());
        QVERIFY(!dialog.Edit_KeyFile->isReadOnly());
        QVERIFY(dialog.Edit_KeyFile->text().isEmpty());
        QVERIFY(dialog.Edit_KeyCode->text().isEmpty());
        QVERIFY(dialog.Edit_KeyChar->text().isEmpty());
        QVERIFY(!dialog.PanelTecla->isEnabled());
        QCOMPARE(dialog.PanelTecla->Caption(), QStringLiteral("Clique para Definir a Tecla"));
        QCOMPARE(dialog.suiFrmSetKey->Caption(), QStringLiteral("Definir Teclas"));
        // Closing in the middle of a capture asks and reports nothing.
        QVERIFY(stage.Boxes().Boxes().empty());
    }

    // ---- browsing ----

    void browsingFillsThePathAndKeepsItsFolderForTheNextStart() {
        Stage stage;
        stage.Sound("kit/surdo.wav");
        TFrmSetKey& dialog = stage.Start();
        // The recorder answers the open-file dialog with this path and notes the request,
        // including the folder the dialog was told to start in.
        stage.Prompt().answer = Path(stage, "kit/surdo.wav");
        dialog.BtnFechar->setFocus();
        QTest::mouseClick(dialog.LBL_Localiza2, Qt::LeftButton);
        QCOMPARE(stage.Prompt().requests.size(), 1u);
        QCOMPARE(stage.Prompt().requests[0].initialDir, Path(stage, ""));
        QCOMPARE(dialog.Edit_KeyFile->text(), Path(stage, "kit/surdo.wav"));
        QVERIFY(dialog.PanelTecla->isEnabled());
        QCOMPARE(dialog.focusWidget(), dialog.Edit_KeyFile);
        QCOMPARE(dialog.Edit_KeyFile->cursorPosition(), dialog.Edit_KeyFile->text().size());
        // The setting takes the folder of the picked file with its closing slash:
        // ".../kit/surdo.wav" gives ".../kit/".
        QCOMPARE(OpenWaveDir, stage.Folder().File("kit/"));

        // Cancelled: nothing changes. The picture asks as the label does, from the new folder.
        stage.Prompt().answer.reset();
        QTest::mouseClick(dialog.ImgAbreArq, Qt::LeftButton);
        QCOMPARE(stage.Prompt().requests.size(), 2u);
        QCOMPARE(stage.Prompt().requests[1].initialDir, Path(stage, "kit/"));
        QCOMPARE(dialog.Edit_KeyFile->text(), Path(stage, "kit/surdo.wav"));

        // Nothing was stored, yet the folder is kept for the next start.
        QVERIFY(dialog.close());
        // The variable is emptied after the windows are closed and the settings are loaded again,
        // so the folder found below can only have come from what was stored.
        stage.Main().close();
        OpenWaveDir.clear();
        LoadSettings();
        // Declared after the stage, so it is destroyed before the main window whose bindings and
        // frame it uses.
        TFrmSetKey next(stage.Main().Bindings(), *stage.Main().suiFrmCenter);
        QCOMPARE(next.OpenDialog1.InitialDir(), Path(stage, "kit/"));
    }

    // ---- the preview ----

    void previewHandsThePathToTheWavePlayback() {
        Stage stage;
        TFrmSetKey& dialog = stage.Start();
        QTest::mouseClick(dialog.ImgTocaSom, Qt::LeftButton);
        QVERIFY(stage.Preview().calls.empty());  // no path, nothing played

        dialog.Edit_KeyFile->setText(Path(stage, "Sons/Bumbo.wav"));
        QTest::mouseClick(dialog.ImgTocaSom, Qt::LeftButton);
        // A relative path is handed on as a full one under the program folder. Neither file exists
        // in this test, so the dialog passes the path on without looking for the file, and shows
        // no message.
        dialog.Edit_KeyFile->setText(QStringLiteral("Sons/Caixa.wav"));
        QTest::mouseClick(dialog.ImgTocaSom, Qt::LeftButton);
        const std::vector<std::pair<std::string, std::uint32_t>> expected{
            {stage.Folder().File("Sons/Bumbo.wav"), SND_FILENAME | SND_ASYNC},
            {stage.Folder().File("Sons/Caixa.wav"), SND_FILENAME | SND_ASYNC}};
        QCOMPARE(stage.Preview().calls, expected);
        QVERIFY(stage.Boxes().Boxes().empty());
    }

    void previewPlaysAPlayableFileAndSilentlyNothingElse() {
        Stage stage;
        stage.Sound("caixa.wav");
        stage.Folder().Write("notas.wav", "not a sound");
        // Takes over from the recorder that the stage installed. The player is declared before its
        // replacement, so the replacement is undone while the player still exists.
        platform::WavePreviewPlayer player;  // the real one, on SDL's dummy output
        platform::Service<platform::WavePreview>::Replacement replacement(player);
        TFrmSetKey& dialog = stage.Start();

        dialog.Edit_KeyFile->setText(Path(stage, "caixa.wav"));
        QTest::mouseClick(dialog.ImgTocaSom, Qt::LeftButton);
        // The playback is asynchronous: the click returns while the 0.3 seconds of sound are still
        // running. The wait below polls in real time, and its long limit matters only when the
        // sound does not end.
        QVERIFY(player.Playing());
        QTRY_VERIFY_WITH_TIMEOUT(!player.Playing(), 20000);  // it ends by itself

        dialog.Edit_KeyFile->setText(Path(stage, "notas.wav"));
        // The name ends in .wav but the content is plain text, so the file's content, not its
        // extension, decides. Nothing goes on playing and no message appears.
        QTest::mouseClick(dialog.ImgTocaSom, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!player.Playing(), 20000);
        QVERIFY(stage.Boxes().Boxes().empty());
    }

    // ---- Criar ----

    void criarRefusesWhatIsMissing_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("keyCaptured");
        QTest::addColumn<QString>("message");
        // Each row lacks just one thing. The first two have a key but no usable file, "kit" being
        // a folder that does exist; the last has a real file but no key.
        QTest::newRow("no file") << "faltando.wav" << true << "Arquivo não encontrado";
        QTest::newRow("a folder") << "kit" << true << "Arquivo não encontrado";
        QTest::newRow("no key") << "kit/caixa.wav" << false << "Defina uma tecla!";
    }

    void criarRefusesWhatIsMissing() {
        QFETCH(QString, path);
        QFETCH(bool, keyCaptured);
        QFETCH(QString, message);
        Stage stage("66;kit/caixa.wav\r\n");
        stage.Sound("kit/caixa.wav");
        TFrmSetKey& dialog = stage.Start();
        dialog.Edit_KeyFile->setText(path);
        if (keyCaptured) {
            QTest::mouseClick(dialog.PanelTecla, Qt::LeftButton);
            Press(dialog, Qt::Key_A, QStringLiteral("a"));
            Release(dialog, Qt::Key_A);
        }
        QTest::mouseClick(dialog.BtnCriar, Qt::LeftButton);
        QCOMPARE(stage.Boxes().Boxes().size(), 1u);
        QCOMPARE(stage.Boxes().Boxes()[0].caption, QStringLiteral("Erro"));
        QCOMPARE(stage.Boxes().Boxes()[0].text, message);
        // What the user entered stays in the fields after a refusal, so only the missing part has
        // to be supplied.
        QCOMPARE(dialog.Edit_KeyFile->text(), path);
        QCOMPARE(dialog.Edit_KeyCode->text(), keyCaptured ? QStringLiteral("65") : QString());
        QCOMPARE(dialog.suiFrmSetKey->Caption(), QStringLiteral("Definir Teclas"));
        // A refusal changes neither the key map in memory nor the one on disk.
        QCOMPARE(stage.Bindings().Lines().Count(), 1);
        QCOMPARE(stage.Folder().Read("Keys.txt"), "66;kit/caixa.wav\r\n");
    }

    void criarAppendsANewCodeAndItsKeyPlaysAtOnce() {
        Stage stage("66;b.wav\r\n");
        stage.Sound("b.wav");
        const auto sound = stage.Sound("Sons/Caixa.WAV");
        TFrmSetKey& dialog = stage.Start();
        QTest::keyClicks(dialog.Edit_KeyFile, QStringLiteral("Sons/Caixa.WAV"));  // relative
        QTest::mouseClick(dialog.PanelTecla, Qt::LeftButton);
        Press(dialog, Qt::Key_A, QStringLiteral("a"));
        Release(dialog, Qt::Key_A);
        // Runs while Criar lets the new title be painted.
        QString titleWhileStoring;
        // The single shot fires only if events are processed inside BtnCriarClick. If Criar did
        // not let the window repaint before storing, the string would still be empty at the
        // comparison below.
        QTimer::singleShot(0, [&] { titleWhileStoring = dialog.suiFrmSetKey->Caption(); });
        dialog.BtnCriarClick();

        QCOMPARE(titleWhileStoring, QStringLiteral("Criando canal..."));
        QCOMPARE(dialog.suiFrmSetKey->Caption(), QStringLiteral("Definir Teclas"));
        // The new code goes in as a last line in the form code;path, ended by CR and LF, and the
        // lines before it stay as they were. The file keeps the path as typed, whereas the
        // channel's FileName is in upper case.
        QCOMPARE(stage.Folder().Read("Keys.txt"), "66;b.wav\r\n65;Sons/Caixa.WAV\r\n");
        QCOMPARE(stage.Bindings().Channels().size(), 2u);
        QCOMPARE(stage.Bindings().Channels().back()->FileName(), std::string("SONS/CAIXA.WAV"));
        QVERIFY(dialog.Edit_KeyFile->text().isEmpty() && dialog.Edit_KeyCode->text().isEmpty());
        QVERIFY(!dialog.PanelTecla->isEnabled());
        QCOMPARE(dialog.focusWidget(), dialog.Edit_KeyFile);
        QVERIFY(stage.Boxes().Boxes().empty());
        // Played on the same main window without a restart, which shows that the new channel is in
        // use and not merely written to the file.
        QVERIFY(stage.Plays(65, sound));
    }

    void criarReplacesTheLineOfAnExistingCodeInPlace() {
        Stage stage("65;a.wav\r\n66;b.wav\r\n");
        stage.Sound("a.wav");
        const auto b = stage.Sound("b.wav");
        const auto c = stage.Sound("c.wav");
        TFrmSetKey& dialog = stage.Start();
        // The pointer is kept from before the change, so the later comparison shows whether the
        // channel was given the new file or replaced by another object.
        TrkDSMixerChannel* channel = stage.Bindings().Channels().front();
        BindA(dialog, Path(stage, "c.wav"));

        // The line of 65 stays first and takes the path just as it was given, here a full one; the
        // line of 66 is untouched.
        QCOMPARE(stage.Folder().Read("Keys.txt"),
                 "65;" + stage.Folder().File("c.wav") + "\r\n66;b.wav\r\n");
        QCOMPARE(stage.Bindings().Channels().size(), 2u);
        QCOMPARE(stage.Bindings().Channels().front(), channel);  // the same channel, in its place
        QCOMPARE(channel->FileName(), LocaleUpperCase(stage.Folder().File("c.wav")));
        QVERIFY(stage.Plays(65, c));
        QVERIFY(stage.Plays(66, b));
    }

    void aCodeWrittenWithALeadingZeroIsNotMatched() {
        // Criar looks for the text "65" and does not find it in "065", so it appends a line.
        // Playing reads "065" as 65 and takes the first line that fits, so a.wav is still what
        // sounds even though b.wav has got a channel.
        Stage stage("065;a.wav\r\n");
        const auto a = stage.Sound("a.wav");
        stage.Sound("b.wav");
        TFrmSetKey& dialog = stage.Start();
        BindA(dialog, QStringLiteral("b.wav"));
        QCOMPARE(stage.Folder().Read("Keys.txt"), "065;a.wav\r\n65;b.wav\r\n");
        QCOMPARE(stage.Bindings().Channels().size(), 2u);
        QVERIFY(stage.Plays(65, a));  // the first line of 65 still decides
    }

    // ---- the faults mended ----

    void aLineWhoseOldPathHasNoChannelGetsOneAtOnce_data() {
        // Both rows leave key 65 with a line but without a channel: one names a file that does not
        // exist, the other names none. Replacing such a line has no old channel to reuse.
        QTest::addColumn<QString>("keys");
        QTest::newRow("file missing at start") << "65;gone.wav\r\n66;b.wav\r\n";
        QTest::newRow("empty path") << "65;\r\n66;b.wav\r\n";
    }

    void aLineWhoseOldPathHasNoChannelGetsOneAtOnce() {
        QFETCH(QString, keys);
        Stage stage(keys.toStdString());
        const auto b = stage.Sound("b.wav");
        const auto c = stage.Sound("c.wav");
        TFrmSetKey& dialog = stage.Start();
        QCOMPARE(stage.Boxes().Boxes().size(), 1u);  // the missing file at start
        // Two lines but one channel, that of b.wav. After the binding there must be two, and key
        // 65 must sound without a restart.
        QCOMPARE(stage.Bindings().Channels().size(), 1u);
        BindA(dialog, QStringLiteral("c.wav"));
        QCOMPARE(stage.Folder().Read("Keys.txt"), "65;c.wav\r\n66;b.wav\r\n");
        QCOMPARE(stage.Bindings().Channels().size(), 2u);
        QVERIFY(stage.Plays(65, c));
        QVERIFY(stage.Plays(66, b));
    }

    void aSoundSharedWithAnotherKeyKeepsPlayingForIt() {
        Stage stage("65;a.wav\r\n");  // missing at start: no channel for 65
        TFrmSetKey& dialog = stage.Start();
        // Written after Start on purpose: the line of 65 was read while the file was missing, so
        // the channel for a.wav comes into being only when 66 is bound to it.
        const auto a = stage.Sound("a.wav");
        const auto b = stage.Sound("b.wav");
        // 66 gets a channel for a.wav, which 65 then plays as well.
        dialog.Edit_KeyFile->setText(QStringLiteral("a.wav"));
        QTest::mouseClick(dialog.PanelTecla, Qt::LeftButton);
        Press(dialog, Qt::Key_B, QStringLiteral("b"));
        Release(dialog, Qt::Key_B);
        QTest::mouseClick(dialog.BtnCriar, Qt::LeftButton);
        // Both lines name a.wav now, and one channel serves them.
        QCOMPARE(stage.Bindings().Channels().size(), 1u);

        // Rebinding 65 must not turn that shared channel over to b.wav, or key 66 would change its
        // sound too. Key 65 gets b.wav and 66 keeps a.wav, which the two playbacks confirm.
        BindA(dialog, QStringLiteral("b.wav"));
        QCOMPARE(stage.Folder().Read("Keys.txt"), "65;b.wav\r\n66;a.wav\r\n");
        QVERIFY(stage.Plays(65, b));
        QVERIFY(stage.Plays(66, a));
    }

    void twoKeysOnOneSoundRebindOneWithoutAChannelToSpare() {
        // Here the sharing exists from the start, unlike in the test before: two lines with the
        // same path are given one channel, so rebinding 65 has to add a second.
        Stage stage("65;a.wav\r\n66;a.wav\r\n");
        const auto a = stage.Sound("a.wav");
        const auto b = stage.Sound("b.wav");
        TFrmSetKey& dialog = stage.Start();
        QCOMPARE(stage.Bindings().Channels().size(), 1u);  // the two keys share a.wav's
        BindA(dialog, QStringLiteral("b.wav"));
        QCOMPARE(stage.Bindings().Channels().size(), 2u);  // a.wav's stays with 66
        QVERIFY(stage.Plays(65, b));
        QVERIFY(stage.Plays(66, a));
    }

    void anErrorWhileStoringPutsTheTitleBack_data() {
        QTest::addColumn<QString>("keys");
        // The two rows cover the two ways of storing: a code not in the map is appended, an
        // existing one has its line replaced. An error has to leave the file unchanged in both.
        QTest::newRow("new code") << "66;b.wav\r\n";
        QTest::newRow("existing code") << "65;b.wav\r\n";
    }

    void anErrorWhileStoringPutsTheTitleBack() {
        QFETCH(QString, keys);
        Stage stage(keys.toStdString());
        stage.Sound("b.wav");
        // The file exists, so it passes Criar's check for a missing file and fails only when it is
        // opened as a sound, after the title has been changed.
        stage.Folder().Write("ruim.wav", "not a sound");
        TFrmSetKey& dialog = stage.Start();
        BindA(dialog, QStringLiteral("ruim.wav"));

        QCOMPARE(stage.Boxes().Boxes().size(), 1u);  // the general error report
        QCOMPARE(stage.Boxes().Boxes()[0].caption, QStringLiteral("Batukey"));
        QCOMPARE(dialog.suiFrmSetKey->Caption(), QStringLiteral("Definir Teclas"));
        // The path and the key stay in the fields and Keys.txt keeps its old content, so the user
        // can choose another file and click Criar again.
        QCOMPARE(dialog.Edit_KeyFile->text(), QStringLiteral("ruim.wav"));
        QCOMPARE(dialog.Edit_KeyCode->text(), QStringLiteral("65"));
        QCOMPARE(stage.Folder().Read("Keys.txt"), keys.toStdString());
    }

    void titleTextsAreReadWhenUsed() {
        Stage stage;
        stage.Sound("a.wav");
        TFrmSetKey& dialog = stage.Start();
        // Changed after the dialog was built, so the new captions can appear only if the dialog
        // reads the texts at the moment it shows them.
        SET_SETKEY = "Define Keys";
        SET_PANEL_SETKEY2 = "Press a key";
        dialog.Edit_KeyFile->setText(QStringLiteral("a.wav"));
        QTest::mouseClick(dialog.PanelTecla, Qt::LeftButton);
        QCOMPARE(dialog.PanelTecla->Caption(), QStringLiteral("Press a key"));
        Press(dialog, Qt::Key_A, QStringLiteral("a"));
        Release(dialog, Qt::Key_A);
        QTest::mouseClick(dialog.BtnCriar, Qt::LeftButton);
        QCOMPARE(dialog.suiFrmSetKey->Caption(), QStringLiteral("Define Keys"));
    }

    // ---- what the dialog is handed ----

    // Every text it shows and every folder it browses from are those it was handed, and the
    // folder of a picked file goes into the setting it was handed, never into the program's.
    void textsAndFoldersAreThoseItIsHanded() {
        const TKitTexts kitTexts;
        // Starts empty, so the first browsing folder is the program folder that was handed in.
        // Picking a file then writes through to this very variable.
        std::string soundFolder;
        const std::string programFolder = "/programa/", error = "Falha", notFound = "Sem arquivo",
                          defineKey = "Falta a tecla", creating = "Fazendo canal",
                          caption = "Teclas", click = "Clique", press = "Aperte";
        const TDialogInputs inputs{.STR_ERROR = error,
                                   .STR_FILE_NOTFOUND = notFound,
                                   .STR_DEFINE_KEY = defineKey,
                                   .STR_CREATING_CHANNEL = creating,
                                   .SET_SETKEY = caption,
                                   .SET_PANEL_SETKEY1 = click,
                                   .SET_PANEL_SETKEY2 = press,
                                   .KitTexts = kitTexts,
                                   .AppPath = programFolder,
                                   .OpenWaveDir = soundFolder};
        // Stands before the stage because the handler connected below writes to it and may be
        // called for as long as the dialog exists.
        QString captionWhileStoring;
        Stage stage;  // after what the dialog is handed, which outlives it
        stage.Sound("kit/surdo.wav");
        TFrmSetKey& dialog = stage.Start(inputs);
        // Copied before the browsing, to show that picking a file leaves the program's own setting
        // alone.
        const std::string programsSoundFolder = OpenWaveDir;
        QCOMPARE(dialog.OpenDialog1.InitialDir(), QStringLiteral("/programa/"));

        // Both the file and the key are missing here, and the message is about the file: that
        // check comes first. The second click has a real file, so the message about the key
        // follows.
        dialog.Edit_KeyFile->setText(QStringLiteral("nada.wav"));
        QTest::mouseClick(dialog.BtnCriar, Qt::LeftButton);
        stage.Prompt().answer = Path(stage, "kit/surdo.wav");
        QTest::mouseClick(dialog.LBL_Localiza2, Qt::LeftButton);
        QTest::mouseClick(dialog.BtnCriar, Qt::LeftButton);
        QCOMPARE(stage.Boxes().Boxes().size(), 2u);
        QCOMPARE(stage.Boxes().Boxes()[0].caption, QStringLiteral("Falha"));
        QCOMPARE(stage.Boxes().Boxes()[0].text, QStringLiteral("Sem arquivo"));
        QCOMPARE(stage.Boxes().Boxes()[1].caption, QStringLiteral("Falha"));
        QCOMPARE(stage.Boxes().Boxes()[1].text, QStringLiteral("Falta a tecla"));
        QCOMPARE(stage.Prompt().requests.at(0).initialDir, QStringLiteral("/programa/"));
        QCOMPARE(soundFolder, stage.Folder().File("kit/"));
        QCOMPARE(dialog.OpenDialog1.InitialDir(), Path(stage, "kit/"));
        QCOMPARE(OpenWaveDir, programsSoundFolder);

        // The bindings announce the change while Criar is still storing, so the handler sees the
        // title shown during the work and not the one put back afterwards.
        connect(&stage.Bindings(), &KeyBindings::Changed, &dialog,
                [&] { captionWhileStoring = dialog.suiFrmSetKey->Caption(); });
        QTest::mouseClick(dialog.PanelTecla, Qt::LeftButton);
        QCOMPARE(dialog.PanelTecla->Caption(), QStringLiteral("Aperte"));
        Press(dialog, Qt::Key_A, QStringLiteral("a"));
        Release(dialog, Qt::Key_A);
        QCOMPARE(dialog.PanelTecla->Caption(), QStringLiteral("Clique"));
        QTest::mouseClick(dialog.BtnCriar, Qt::LeftButton);
        QCOMPARE(captionWhileStoring, QStringLiteral("Fazendo canal"));
        QCOMPARE(dialog.suiFrmSetKey->Caption(), QStringLiteral("Teclas"));
        // Still the two messages from the refusals; the binding that succeeded added none.
        QCOMPARE(stage.Boxes().Boxes().size(), 2u);
    }
};

// Supplies the program's entry point. The class carries Q_OBJECT inside a .cpp file, so the
// meta-object code generated for it has to be included after the class definition, at the end of
// the file.
BATUKEY_WIDGET_TEST_MAIN(SetKeyTest)

#include "setkey_test.moc"
