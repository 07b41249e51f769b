#pragma once
// The program's message boxes: modal for the whole application, error icon, one OK button,
// the text always shown as plain text. Widget tests put a recorder in place of the real box.

#include <QString>

namespace platform {

class MessageBoxService {
  public:
    virtual ~MessageBoxService() = default;
    // Shows the box and returns once it is closed. A CR, LF or CR LF in `text` starts a line.
    virtual void ShowError(const QString& caption, const QString& text) = 0;
};

// The service in use: the one last set, else the real Qt message box.
MessageBoxService& MessageBoxes();

// Puts `service` in place (not owned); nullptr goes back to the real Qt message box.
void SetMessageBoxService(MessageBoxService* service);

}  // namespace platform
