#include "dialogs/SetKey.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <filesystem>

#include "app/KeyBindings.h"
#include "app/TApplication.h"
#include "dialogs/SetKeyEdit.h"
#include "platform/gui/FlatButton.h"
#include "platform/gui/FlatPanel.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/SkinnedFrame.h"
#include "platform/gui/VirtualKeys.h"
#include "platform/preview/WavePreview.h"

namespace {

QColor HighlightColor() {
    return QApplication::palette().color(QPalette::Highlight);
}

QColor ButtonFaceColor() {
    return QApplication::palette().color(QPalette::Button);
}

QString Text(const std::string& runtimeText) {
    return QString::fromStdString(runtimeText);
}

// A regular file, so a folder named in the edit counts as missing.
bool SoundFileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// The folder part of a path, with its trailing separator.
std::string FolderOf(const std::string& path) {
    return path.substr(0, path.rfind('/') + 1);
}

}  // namespace

TFrmSetKey::TFrmSetKey(KeyBindings& bindings, const platform::SkinnedFrame& mainFrame,
                       const TDialogInputs& inputs, QWidget* parent)
    : QDialog(parent), bindings_(bindings), inputs_(inputs) {
    CreateComponents(mainFrame);
    FormCreate();
}

void TFrmSetKey::FormCreate() {
    OpenDialog1.SetInitialDir(
        Text(inputs_.OpenWaveDir.empty() ? inputs_.AppPath : inputs_.OpenWaveDir));
}

void TFrmSetKey::Edit_KeyFileChange() {
    PanelTecla->setEnabled(!Edit_KeyFile->text().isEmpty());
}

void TFrmSetKey::PanelTeclaClick() {
    if (!capturing_) BeginKeyCapture();
}

void TFrmSetKey::BeginKeyCapture() {
    capturing_ = true;
    PanelTecla->setCursor(Qt::BusyCursor);
    PanelTecla->SetCaption(Text(inputs_.SET_PANEL_SETKEY2));
    SetKeyPanelColors(HighlightColor(), Qt::white);
    LBL_KeySound->clear();
    Edit_KeyFile->setReadOnly(true);
    Timer1->start();
    BtnCriar->setEnabled(false);
    // The keys go to the read-only path from the start, so a captured Space or Enter never
    // clicks a button that happened to have the focus.
    FocusKeyFile();
}

void TFrmSetKey::EndKeyCapture() {
    capturing_ = false;
    PanelTecla->SetCaption(Text(inputs_.SET_PANEL_SETKEY1));
    PanelTecla->setCursor(Qt::ArrowCursor);
    SetKeyPanelColors(ButtonFaceColor(), Qt::black);
    Edit_KeyFile->setReadOnly(false);
    Timer1->stop();
    BtnCriar->setEnabled(true);
}

void TFrmSetKey::SetKeyPanelColors(const QColor& panel, const QColor& text) {
    PanelTecla->SetColor(panel);
    PanelTecla->SetTextColor(text);
    QPalette palette = LBL_KeySound->palette();
    palette.setColor(QPalette::WindowText, text);
    LBL_KeySound->setPalette(palette);
}

void TFrmSetKey::Timer1Timer() {
    PanelTecla->SetColor(blinkPhase_ ? HighlightColor() : ButtonFaceColor());
    blinkPhase_ = !blinkPhase_;
    FocusKeyFile();
}

// The path's edit becomes the active control with its caret at the end; when it already is,
// nothing changes.
void TFrmSetKey::FocusKeyFile() {
    if (focusWidget() == Edit_KeyFile) return;
    Edit_KeyFile->setFocus();
    Edit_KeyFile->end(false);
}

// ---- keys ----

// Each showing starts in the path's edit, first in the tab order.
void TFrmSetKey::showEvent(QShowEvent* event) {
    move(screen()->availableGeometry().center() - rect().center());
    Edit_KeyFile->setFocus();
    qApp->installEventFilter(this);
    QDialog::showEvent(event);
}

void TFrmSetKey::hideEvent(QHideEvent* event) {
    qApp->removeEventFilter(this);
    QDialog::hideEvent(event);
}

// Key preview: every key event of this window is seen here once, at the control it is sent to
// first, and then goes on to that control.
bool TFrmSetKey::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && IsPreviewedKey(watched)) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (type == QEvent::KeyRelease) {
            if (platform::IsRealRelease(key)) FormKeyUp();
        } else if (const std::uint16_t code = platform::VirtualKeyCode(key); code != 0) {
            // The character comes after its key down, as on Windows.
            FormKeyDown(code);
            FormKeyPress(key->text());
        }
    }
    return QDialog::eventFilter(watched, event);
}

// A key goes first to the control with the focus, or to the window when none has it; when it
// is not taken there it travels on to the parents, which see it again.
bool TFrmSetKey::IsPreviewedKey(const QObject* receiver) const {
    const QWidget* first = focusWidget() != nullptr ? focusWidget() : this;
    return receiver == first;
}

void TFrmSetKey::FormKeyDown(std::uint16_t keyCode) {
    if (!capturing_) return;
    Edit_KeyCode->setText(QString::number(keyCode));
    Edit_KeyChar->clear();
    ShowKeySound(keyCode);
}

void TFrmSetKey::SetCapturedKey(std::uint16_t keyCode) {
    Edit_KeyCode->setText(QString::number(keyCode));
    Edit_KeyChar->setText(platform::VirtualKeyName(keyCode));
    ShowKeySound(keyCode);
}

// The key's name and the file name of the sound it plays now, so a binding is never replaced
// by surprise; nothing for a key that plays none. Criar still binds as it always does.
void TFrmSetKey::ShowKeySound(std::uint16_t keyCode) {
    const auto line = bindings_.LineOfKey(keyCode);
    if (!line) {
        LBL_KeySound->clear();
        return;
    }
    const QString file =
        QFileInfo(QString::fromStdString(std::string(KeyPathText(bindings_.Lines()[line->index]))))
            .fileName();
    const QString text = platform::VirtualKeyName(keyCode) + ": " + file;
    LBL_KeySound->setText(
        LBL_KeySound->fontMetrics().elidedText(text, Qt::ElideMiddle, LBL_KeySound->width()));
}

// Only a character that shows is written: control characters (Enter, Esc, Backspace, Tab)
// would leave the edit looking empty anyway.
void TFrmSetKey::FormKeyPress(const QString& text) {
    if (!capturing_ || text.size() != 1 || !text.front().isPrint()) return;
    Edit_KeyChar->setText(text);
}

void TFrmSetKey::FormKeyUp() {
    if (capturing_) EndKeyCapture();
}

// Esc closes the dialog as Fechar does, emptying its fields; while a key is being captured it
// is captured like any other key instead.
void TFrmSetKey::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape) return QDialog::keyPressEvent(event);
    if (!capturing_) close();
}

// ---- the file ----

void TFrmSetKey::ImgAbreArqClick() {
    const auto chosen = OpenDialog1.Execute(this);
    if (!chosen) return;
    Edit_KeyFile->setText(*chosen);
    inputs_.OpenWaveDir = FolderOf(chosen->toStdString());
    OpenDialog1.SetInitialDir(Text(inputs_.OpenWaveDir));
    if (focusWidget() != Edit_KeyFile) Edit_KeyFile->setFocus();
    Edit_KeyFile->end(false);
}

// A relative path is taken from the program's folder, as Criar takes it.
void TFrmSetKey::ImgTocaSomClick() {
    const std::string path = Edit_KeyFile->text().toStdString();
    if (!path.empty()) PlaySound(ResolveKeyPath(path).c_str(), nullptr, SND_FILENAME | SND_ASYNC);
}

// ---- the binding ----

void TFrmSetKey::BtnCriarClick() {
    if (!CheckBinding()) return;
    suiFrmSetKey->SetCaption(Text(inputs_.STR_CREATING_CHANNEL));
    // Paints the new title; the user's input waits, so no second Criar starts meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The error is reported here: unwound through Qt's event delivery it would leak Qt's event.
    try {
        bindings_.Store(Edit_KeyCode->text().toStdString(), Edit_KeyFile->text().toStdString());
    } catch (const std::exception& error) {
        suiFrmSetKey->SetCaption(Text(inputs_.SET_SETKEY));
        ShowException(error);
        return;
    }
    ClearFields();
    suiFrmSetKey->SetCaption(Text(inputs_.SET_SETKEY));
    Edit_KeyFile->setFocus();
}

// A file at the path and a captured key; otherwise the user is told what is missing.
bool TFrmSetKey::CheckBinding() {
    if (!SoundFileExists(ResolveKeyPath(Edit_KeyFile->text().toStdString()))) {
        ShowError(inputs_.STR_FILE_NOTFOUND);
        return false;
    }
    if (Edit_KeyCode->text().isEmpty()) {
        ShowError(inputs_.STR_DEFINE_KEY);
        return false;
    }
    return true;
}

void TFrmSetKey::ShowError(const std::string& text) const {
    platform::Service<platform::MessageBox>::Get().ShowError(Text(inputs_.STR_ERROR), Text(text));
}

// ---- closing ----

void TFrmSetKey::BtnFecharClick() {
    close();
}

void TFrmSetKey::closeEvent(QCloseEvent* event) {
    FormClose();
    QDialog::closeEvent(event);
}

void TFrmSetKey::FormClose() {
    if (capturing_) EndKeyCapture();
    ClearFields();
}

// Emptying the path disables the key panel.
void TFrmSetKey::ClearFields() {
    LBL_KeySound->clear();
    Edit_KeyCode->clear();
    Edit_KeyChar->clear();
    Edit_KeyFile->clear();
}
