#pragma once
// An open-file dialog as a window keeps it: a filter in the Windows form
// "Description|pattern|Description|pattern" (patterns separated by ';'), an initial folder,
// and the file chosen last. Execute asks through the active OpenFilePrompt.

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace platform {

// Qt name filters for a Windows filter. Patterns match letters in either case, as Windows
// does, and "*.*" matches every file, also those without a dot. A description without a
// pattern after it is dropped. "\|" and "\\" stand for a '|' and a '\' inside a part.
QStringList QtNameFilters(const QString& windowsFilter);

// `text` as one part of a Windows filter, whatever it holds: its '|' and '\' escaped, so a
// description taken from the user never splits the filter.
QString FilterPart(const QString& text);

class OpenFileDialog {
  public:
    void SetFilter(const QString& windowsFilter) { filter_ = windowsFilter; }
    const QString& Filter() const { return filter_; }
    void SetInitialDir(const QString& folder) { initialDir_ = folder; }
    const QString& InitialDir() const { return initialDir_; }

    // The chosen file's full path, also kept as FileName; nothing when the user cancels.
    std::optional<QString> Execute(QWidget* parent);
    const QString& FileName() const { return fileName_; }

  private:
    QString filter_;
    QString initialDir_;
    QString fileName_;
};

}  // namespace platform
