// The main window's side of the pads window: it opens it, plays its pads through PlayKey and
// shows it every strike, whatever struck it.

#include "app/TApplication.h"
#include "app/Unit1.h"
#include "dialogs/SetKey.h"
#include "pads/PadWindow.h"

void TFrmCenter::Teclado1Click() {
    if (PadWindow1 == nullptr) {
        PadWindow1 = new pads::PadWindow(bindings_, pads_, this, this);
        connect(this, &TFrmCenter::KeyStruck, PadWindow1, &pads::PadWindow::ShowStrike);
        connect(PadWindow1, &pads::PadWindow::PadPressed, this, &TFrmCenter::StrikePad);
        connect(PadWindow1, &pads::PadWindow::PadReleased, this, &TFrmCenter::ReleasePad);
        connect(PadWindow1, &pads::PadWindow::DefineSoundAsked, this,
                &TFrmCenter::DefineKeySound);
        connect(PadWindow1, &pads::PadWindow::KitDropped, this,
                [this](const QString& path) { OpenKit(path.toStdString()); });
    }
    PadWindow1->show();
    PadWindow1->raise();
    PadWindow1->activateWindow();
}

// As keyPressEvent, the error of a strike is reported here rather than unwound through Qt.
void TFrmCenter::StrikePad(std::uint16_t keyCode) {
    try {
        FormKeyDown(keyCode);
    } catch (const std::exception& error) {
        ShowException(error);
    }
}

void TFrmCenter::ReleasePad() {
    FormKeyUp();
}

void TFrmCenter::DefineKeySound(std::uint16_t keyCode) {
    if (!dialogs_) return;
    dialogs_->setKey.SetCapturedKey(keyCode);
    dialogs_->setKey.exec();
}
