#include "app/Unit1.h"

#include <QCloseEvent>

#include "app/KeyMap.h"
#include "app/TApplication.h"
#include "app/uRotinas.h"
#include "platform/ExeName.h"

TFrmCenter* FrmCenter = nullptr;

TFrmCenter::TFrmCenter(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Batukey"));
    // An error during creation is reported and ends the creation steps; the window still opens.
    try {
        FormCreate();
    } catch (const std::exception& error) {
        ShowException(error);
    }
}

void TFrmCenter::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

void TFrmCenter::FormCreate() {
    AppPath = platform::ExeFolder();
    KeyList = std::make_unique<TStringList>();
    ChannelList = std::make_unique<TChannelList>();
    LoadKeyMap();
}

void TFrmCenter::FormClose() {
    KeyList.reset();
    ChannelList.reset();
    // The key map is gone by now, so the program ends even when the settings cannot be saved.
    try {
        SaveSettings();
    } catch (const std::exception& error) {
        ShowException(error);
    }
}
