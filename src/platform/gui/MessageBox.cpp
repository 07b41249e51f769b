#include "platform/gui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {
namespace {

// Windows' message boxes break lines at a lone CR too; Qt's plain text breaks only at LF.
QString WithLineFeeds(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
}

class QtMessageBoxService final : public MessageBoxService {
  public:
    void ShowError(const QString& caption, const QString& text) override {
        QMessageBox box(QMessageBox::Critical, caption, WithLineFeeds(text), QMessageBox::Ok,
                        QApplication::activeWindow());
        box.setTextFormat(Qt::PlainText);
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
    }
};

MessageBoxService* replacement = nullptr;

}  // namespace

MessageBoxService& MessageBoxes() {
    static QtMessageBoxService real;
    return replacement ? *replacement : real;
}

void SetMessageBoxService(MessageBoxService* service) {
    replacement = service;
}

}  // namespace platform
