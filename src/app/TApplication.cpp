#include "app/TApplication.h"

#include "platform/gui/MessageBox.h"
#include "platform/gui/Pictures.h"
#include "platform/system/PostedMessages.h"

namespace {

// The application title, or none when the running application is not ours.
QString ApplicationTitle() {
    const auto* application = qobject_cast<const TApplication*>(QCoreApplication::instance());
    return application ? application->Title() : QString();
}

void ShowErrorReport(QString message) {
    if (!message.isEmpty() && message.back() > QChar('.')) message += '.';
    platform::Service<platform::MessageBox>::Get().ShowError(ApplicationTitle(), message);
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // Every window, the dialogs and Qt's own included, shows the program's icon.
    setWindowIcon(platform::pictures::ProgramIcon());
    // Engine threads post their notifications; they are handed out here, on the main thread.
    platform::SetPostedMessageWakeup([this] {
        QMetaObject::invokeMethod(
            this, [] { platform::DispatchPostedMessages(); }, Qt::QueuedConnection);
    });
}

TApplication::~TApplication() {
    platform::SetPostedMessageWakeup(nullptr);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        ShowErrorReport(QStringLiteral("Unknown error"));
    }
    return false;
}

void ShowException(const std::exception& error) {
    ShowErrorReport(QString::fromUtf8(error.what()));
}
