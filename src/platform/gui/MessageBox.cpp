#include "platform/gui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

#include "platform/gui/ScreenText.h"

namespace platform {
namespace {

// Qt's message box wraps its text at blanks and slashes once the box, icon and margins
// included, would pass 500 pixels; an elided path no wider than this stays on one line.
constexpr int kMaxTextWidth = 400;

// Windows' message boxes break lines at a lone CR too; Qt's plain text breaks only at LF.
QString WithLineFeeds(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
}

// The text fitted to the box's width and to the screen's height.
QString FittedText(const QString& text, const QMessageBox& box) {
    QSize room = TextRoomOnScreen(box.parentWidget());
    room.setWidth(std::min(room.width(), kMaxTextWidth));
    return FitToRoom(WithLineFeeds(text), box.fontMetrics(), room);
}

void Run(QMessageBox& box, const QString& text) {
    box.setTextFormat(Qt::PlainText);
    box.setText(FittedText(text, box));
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

class QtMessageBox final : public MessageBox {
  public:
    void ShowError(const QString& caption, const QString& text) override {
        QMessageBox box(QMessageBox::Critical, caption, QString(), QMessageBox::Ok,
                        QApplication::activeWindow());
        Run(box, text);
    }

    bool ShowNotice(const QString& caption, const QString& text, const QString& action) override {
        QMessageBox box(QMessageBox::Information, caption, QString(), QMessageBox::Ok,
                        QApplication::activeWindow());
        const QPushButton* actionButton = box.addButton(action, QMessageBox::ActionRole);
        Run(box, text);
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
