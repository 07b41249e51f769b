#pragma once
// Asking the user for a file to open. Callers go through Service<OpenFilePrompt>, which widget
// tests replace so that no modal dialog waits for a user.

#include <QString>
#include <QStringList>
#include <optional>

#include "platform/system/Service.h"

class QWidget;

namespace platform {

struct OpenFileRequest {
    QStringList nameFilters;  // Qt's form: "Description (*.a *.b)"
    QString initialDir;
    bool foldersToo = false;  // a folder may be chosen as well as a file
};

class OpenFilePrompt {
  public:
    virtual ~OpenFilePrompt() = default;
    // The full path of the chosen file (or folder), or nothing when the user cancels.
    virtual std::optional<QString> Ask(QWidget* parent, const OpenFileRequest& request) = 0;
};

// Qt's file dialog (QtOpenFilePrompt.h).
template <>
OpenFilePrompt& Service<OpenFilePrompt>::Real();

}  // namespace platform
