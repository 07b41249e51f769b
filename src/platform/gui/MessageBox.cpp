#include "platform/gui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {
namespace {

// Windows' message boxes break lines at a lone CR too; Qt's plain text breaks only at LF.
QString WithLineFeeds(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
}

class QtMessageBox final : public MessageBox {
  public:
    void ShowError(const QString& caption, const QString& text) override {
        QMessageBox box(QMessageBox::Critical, caption, WithLineFeeds(text), QMessageBox::Ok,
                        QApplication::activeWindow());
        box.setTextFormat(Qt::PlainText);
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
    }
};

}  // namespace

template <>
MessageBox& Service<MessageBox>::Real() {
    static QtMessageBox real;
    return real;
}

}  // namespace platform
