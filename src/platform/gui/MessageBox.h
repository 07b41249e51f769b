#pragma once
// The program's message boxes: modal for the whole application, an error with one OK button
// or a notice with OK and one more button, the text always shown as plain text and elided
// when too long for the screen (platform/gui/ScreenText.h). Callers go through
// Service<MessageBox>, which widget tests replace with a recorder.

#include <QString>

#include "platform/system/Service.h"

namespace platform {

class MessageBox {
  public:
    virtual ~MessageBox() = default;
    // Shows the box and returns once it is closed. A CR, LF or CR LF in `text` starts a line.
    virtual void ShowError(const QString& caption, const QString& text) = 0;
    // The same with the information icon and a button captioned `action` beside OK; true
    // when the user closed the box with that button.
    virtual bool ShowNotice(const QString& caption, const QString& text, const QString& action) = 0;
};

// Qt's message box.
template <>
MessageBox& Service<MessageBox>::Real();

}  // namespace platform
