#include "platform/gui/DesktopShell.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace platform {

namespace {

// xdg-open says whether it found a program for the target only by its exit status, and it
// may stay until that program ends; so it runs beside the program, and an exit other than 0,
// a crash or a start that fails is a failure. It gets a session of its own, as a detached
// start would, so a program it starts is not stopped with ours from the terminal. The
// application owns it: one still running when the program quits is ended then, quietly.
void RunOpener(const QString& opener, const QUrl& url, ShellOpener::Failure failed) {
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(opener);
    process->setArguments({QString::fromUtf8(url.toEncoded())});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setChildProcessModifier([] { ::setsid(); });
    QObject::connect(process, &QProcess::finished, process,
                     [process, failed](int exitCode, QProcess::ExitStatus status) {
                         process->deleteLater();
                         if (QCoreApplication::closingDown()) return;
                         if (status != QProcess::NormalExit || exitCode != 0) failed();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, failed](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart) return;
                         process->deleteLater();
                         failed();
                     });
    process->start();
}

}  // namespace

QUrl DesktopShell::TargetUrl(const QString& target) {
    // Two letters at least, so a drive letter such as "C:" is not taken for a scheme.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (scheme.match(target).hasMatch()) return QUrl(target, QUrl::TolerantMode);
    return QUrl::fromLocalFile(target);
}

// The desktop knows one action per kind of target: the default verb and "open" are the same.
void DesktopShell::Open(QWidget*, const QString&, const QString& target, Failure failed) {
    const QUrl url = TargetUrl(target);
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty()) return RunOpener(opener, url, std::move(failed));
    if (!QDesktopServices::openUrl(url)) failed();
}

}  // namespace platform
