#pragma once
// Asking the user for a file to open. Callers go through ActiveOpenFilePrompt(), which widget
// tests replace so that no modal dialog waits for a user.

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace platform {

struct OpenFileRequest {
    QStringList nameFilters;  // Qt's form: "Description (*.a *.b)"
    QString initialDir;
};

class OpenFilePrompt {
  public:
    virtual ~OpenFilePrompt() = default;
    // The full path of the chosen file, or nothing when the user cancels.
    virtual std::optional<QString> Ask(QWidget* parent, const OpenFileRequest& request) = 0;
};

// The prompt in force: Qt's file dialog unless a test installed another (nullptr restores it).
OpenFilePrompt& ActiveOpenFilePrompt();
void SetActiveOpenFilePrompt(OpenFilePrompt* prompt);

}  // namespace platform
