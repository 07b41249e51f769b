#include "platform/gui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace platform {
namespace {

// Windows' message boxes break lines at a lone CR too; Qt's plain text breaks only at LF.
QString WithLineFeeds(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
}

void Run(QMessageBox& box) {
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

class QtMessageBox final : public MessageBox {
  public:
    void ShowError(const QString& caption, const QString& text) override {
        QMessageBox box(QMessageBox::Critical, caption, WithLineFeeds(text), QMessageBox::Ok,
                        QApplication::activeWindow());
        Run(box);
    }

    bool ShowNotice(const QString& caption, const QString& text, const QString& action) override {
        QMessageBox box(QMessageBox::Information, caption, WithLineFeeds(text), QMessageBox::Ok,
                        QApplication::activeWindow());
        const QPushButton* actionButton = box.addButton(action, QMessageBox::ActionRole);
        Run(box);
        return box.clickedButton() == actionButton;
    }
};

}  // namespace

template <>
MessageBox& Service<MessageBox>::Real() {
    static QtMessageBox real;
    return real;
}

}  // namespace platform
