#include "support/fake_opener.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QProcess>

namespace {

constexpr char kArguments[] = "arguments";

// Each argument on a line of its own, the count first, so an argument split in two shows.
std::string Script(const TempFolder& folder, const QString& then) {
    return "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + folder.File(kArguments) + ".new'\n" +
           "/bin/mv '" + folder.File(kArguments) + ".new' '" + folder.File(kArguments) + "'\n" +
           then.toStdString() + "\n";
}

}  // namespace

FakeOpener::FakeOpener(const std::optional<QString>& then) : path_("PATH", folder_.Path()) {
    if (!then) return;
    folder_.Write("xdg-open", Script(folder_, *then));
    ::chmod(folder_.File("xdg-open").c_str(), 0755);
}

bool FakeOpener::Ran() const {
    return folder_.Exists(kArguments);
}

QStringList FakeOpener::Arguments() const {
    QStringList lines = QString::fromStdString(folder_.Read(kArguments)).split('\n');
    lines.removeLast();  // after the last line's end
    if (lines.isEmpty() || lines.takeFirst().toInt() != lines.size()) return {"<garbled>"};
    return lines;
}

bool FakeOpener::LaunchersLeft() {
    return !QCoreApplication::instance()->findChildren<QProcess*>().isEmpty();
}
