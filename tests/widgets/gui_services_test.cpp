// The replaceable desktop services: the open-file dialog and the shell's open call.

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "platform/gui/DesktopShell.h"
#include "platform/gui/OpenFileDialog.h"
#include "platform/gui/OpenFilePrompt.h"
#include "platform/gui/QtFolderPrompt.h"
#include "platform/gui/QtOpenFilePrompt.h"
#include "platform/gui/ShellOpener.h"
#include "support/fake_opener.h"

namespace {

// Descriptions and patterns alternate, separated by bars, so this text holds two filters.
const QString kWaveFilter = QStringLiteral("Wave Audio (*.wav)|*.wav|Todos (*.*)|*.*");

// Stands in for the real dialog: it opens nothing, keeps the arguments of the latest call and
// returns whatever answer the test has set. An empty answer plays a cancelled dialog.
struct PromptRecorder : platform::OpenFilePrompt {
    std::optional<QString> Ask(QWidget* parent, const platform::OpenFileRequest& request) override {
        asked = true;
        this->parent = parent;
        this->request = request;
        return answer;
    }
    bool asked = false;
    QWidget* parent = nullptr;
    platform::OpenFileRequest request;
    std::optional<QString> answer;
};

// Notes the latest call and opens nothing. The failure callback is left unnamed and is not called,
// so to the caller every call looks successful.
struct ShellRecorder : platform::ShellOpener {
    void Open(QWidget* parent, const QString& verb, const QString& target, Failure) override {
        this->parent = parent;
        this->verb = verb;
        this->target = target;
    }
    QWidget* parent = nullptr;
    QString verb;
    QString target;
};

struct DrivenDialog {
    bool shown = false;  // Execute showed Qt's own file dialog
    std::optional<QString> chosen;
};

// Runs `drive` on Qt's file dialog once it is up, while `Execute` waits for it.
DrivenDialog ExecuteDriving(platform::OpenFileDialog& dialog,
                            std::function<void(QFileDialog&)> drive) {
    DrivenDialog result;
    // Execute blocks, so the driver is queued beforehand and runs from the event loop that the
    // dialog starts. Holding result by reference works because this function does not return until
    // Execute has.
    QTimer::singleShot(0, [drive, &result] {
        auto* fileDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // If no Qt file dialog is up, shown stays false. Tests check that flag, since otherwise
        // checks inside a driver that never ran would seem to have passed.
        if (!fileDialog) return;
        result.shown = true;
        drive(*fileDialog);
        if (fileDialog->isVisible()) fileDialog->reject();  // a failed check leaves it open
    });
    result.chosen = dialog.Execute(nullptr);
    return result;
}

// Reads the names from the model behind the dialog, which loads a folder in the background. The
// list may be incomplete at first, so callers poll it with QTRY_COMPARE.
QStringList ListedNames(QFileDialog& fileDialog) {
    auto* model = fileDialog.findChild<QFileSystemModel*>();
    const QModelIndex folder = model->index(fileDialog.directory().absolutePath());
    QStringList names;
    for (int row = 0; row < model->rowCount(folder); ++row) {
        names += model->index(row, 0, folder).data().toString();
    }
    // Sorting removes the dependence on the view's order. Capitals come before small letters, so
    // README precedes kick.WAV.
    names.sort();
    return names;
}

// Creates empty files; each one is closed when its QFile goes out of scope. A failing check
// returns from this helper alone, not from the test that called it.
void MakeFiles(const QTemporaryDir& folder, const QStringList& names) {
    for (const QString& name : names) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
}

}  // namespace

// Three ways of testing meet here. Real Qt dialogs are driven from a timer while they block,
// recorders take the place of a service for a limited scope, and the desktop shell runs against a
// fake opener program whose behaviour each test chooses.
class GuiServicesTest : public QObject {
    Q_OBJECT
  private slots:
    void windowsFiltersBecomeQtNameFilters_data();
    void windowsFiltersBecomeQtNameFilters();
    void dialogOpensInItsFolderAndListsByItsFilter();
    void dialogReturnsTheChosenPathOrNothing();
    void aSubstitutePromptReceivesTheRequest();
    void openTakesAFolderOnlyWhenFoldersMayBeChosen_data();
    void openTakesAFolderOnlyWhenFoldersMayBeChosen();
    void folderPromptShowsTheFilesOfItsFolderAndChoosesAFolder();

    void shellTargetsBecomeAddresses_data();
    void shellTargetsBecomeAddresses();
    void aSubstituteShellRecordsEveryCall();
    void desktopShellReportsWhatItsOpenerCouldNotOpen_data();
    void desktopShellReportsWhatItsOpenerCouldNotOpen();
    void desktopShellHandsTheTargetToItsOpenerAsOneArgument_data();
    void desktopShellHandsTheTargetToItsOpenerAsOneArgument();
    void desktopShellNeverWaitsForItsOpener();
    void desktopShellWithoutAnOpenerReportsAtOnce();
};

void GuiServicesTest::windowsFiltersBecomeQtNameFilters_data() {
    QTest::addColumn<QString>("windows");
    QTest::addColumn<QStringList>("qt");
    // Every letter of a pattern becomes a pair such as [wW], so that the case of a file's
    // extension does not matter. "*.*" turns into "*", because under Windows it also means files
    // without a dot.
    QTest::newRow("wave and all") << kWaveFilter
                                  << QStringList{"Wave Audio (*.wav) (*.[wW][aA][vV])",
                                                 "Todos (*.*) (*)"};
    QTest::newRow("ini") << "Arquivo Ini (*.ini)|*.ini"
                         << QStringList{"Arquivo Ini (*.ini) (*.[iI][nN][iI])"};
    // Patterns are split at semicolons, blanks around them are dropped, and the semicolon at the
    // end adds no empty pattern.
    QTest::newRow("several patterns")
        << "Sons|*.wav; *.ogg;" << QStringList{"Sons (*.[wW][aA][vV] *.[oO][gG][gG])"};
    QTest::newRow("digits and marks kept") << "MP3|*.mp3" << QStringList{"MP3 (*.[mM][pP]3)"};
    QTest::newRow("description without pattern dropped")
        << "Sons|*.wav|Outros" << QStringList{"Sons (*.[wW][aA][vV])"};
    QTest::newRow("empty pattern dropped") << "Nada||Todos|*" << QStringList{"Todos (*)"};
    // Without the C++ escapes the text reads A \| B \\|*.wav. The first bar is escaped and belongs
    // to the description, the double backslash gives one backslash, and the bar after it separates
    // the pattern.
    QTest::newRow("escaped bar and backslash in a description")
        << "A \\| B \\\\|*.wav" << QStringList{"A | B \\ (*.[wW][aA][vV])"};
    // A backslash before anything but a bar or another backslash is ordinary text, so the path in
    // the description stays whole.
    QTest::newRow("other backslash kept")
        << "C:\\sons|*.wav" << QStringList{"C:\\sons (*.[wW][aA][vV])"};
    QTest::newRow("no filter") << "" << QStringList{};
}

void GuiServicesTest::windowsFiltersBecomeQtNameFilters() {
    QFETCH(QString, windows);
    QFETCH(QStringList, qt);
    QCOMPARE(platform::QtNameFilters(windows), qt);
}

void GuiServicesTest::dialogOpensInItsFolderAndListsByItsFilter() {
    QTemporaryDir folder;
    // The names cover the cases that matter: an extension in capitals, one in small letters,
    // another extension and a name without a dot.
    MakeFiles(folder, {"kick.WAV", "snare.wav", "notes.txt", "README"});
    platform::OpenFileDialog dialog;
    dialog.SetFilter(kWaveFilter);
    dialog.SetInitialDir(folder.path());

    const DrivenDialog run = ExecuteDriving(dialog, [&](QFileDialog& fileDialog) {
        QCOMPARE(fileDialog.directory().absolutePath(), QDir(folder.path()).absolutePath());
        // A native dialog would have no Qt widgets or model for this test to read, so the option
        // has to be set.
        QVERIFY(fileDialog.testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(fileDialog.nameFilters(), platform::QtNameFilters(kWaveFilter));
        QTRY_COMPARE(ListedNames(fileDialog), QStringList({"kick.WAV", "snare.wav"}));
        // Filter 1 is the catch-all. README must now appear, which it would not if the pattern had
        // stayed "*.*".
        fileDialog.selectNameFilter(fileDialog.nameFilters().at(1));
        QTRY_COMPARE(ListedNames(fileDialog),
                     QStringList({"README", "kick.WAV", "notes.txt", "snare.wav"}));
        fileDialog.reject();
    });
    QVERIFY(run.shown);
    QCOMPARE(run.chosen, std::nullopt);
}

void GuiServicesTest::dialogReturnsTheChosenPathOrNothing() {
    QTemporaryDir folder;
    MakeFiles(folder, {"kick.wav"});
    const QString kick = QDir(folder.path()).absoluteFilePath(QStringLiteral("kick.wav"));
    platform::OpenFileDialog dialog;
    dialog.SetFilter(kWaveFilter);
    dialog.SetInitialDir(folder.path());

    const DrivenDialog chosen = ExecuteDriving(dialog, [&](QFileDialog& fileDialog) {
        fileDialog.selectFile(kick);
        // The button is pressed as a user would do it, so the dialog's own checks on the selected
        // file run before it accepts.
        fileDialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->click();
    });
    QVERIFY(chosen.shown);
    QCOMPARE(chosen.chosen, std::optional<QString>(kick));
    QCOMPARE(dialog.FileName(), kick);

    // The same dialog object is run again. Cancelling gives no path but leaves FileName() at the
    // file chosen before.
    const auto cancelled =
        ExecuteDriving(dialog, [](QFileDialog& fileDialog) { fileDialog.reject(); });
    QVERIFY(cancelled.shown);
    QCOMPARE(cancelled.chosen, std::nullopt);
    QCOMPARE(dialog.FileName(), kick);
}

void GuiServicesTest::aSubstitutePromptReceivesTheRequest() {
    PromptRecorder prompt;
    prompt.answer = QStringLiteral("/sons/kick.wav");
    // The recorder serves as the prompt for as long as this object lives. It is declared after the
    // recorder and so goes first, which keeps the service from pointing to a destroyed prompt.
    platform::Service<platform::OpenFilePrompt>::Replacement replacement(prompt);
    QWidget owner;
    platform::OpenFileDialog dialog;
    dialog.SetFilter(kWaveFilter);
    dialog.SetInitialDir(QStringLiteral("/sons"));

    QCOMPARE(dialog.Execute(&owner), prompt.answer);
    QCOMPARE(prompt.parent, &owner);
    QCOMPARE(prompt.request.initialDir, QStringLiteral("/sons"));
    QCOMPARE(prompt.request.nameFilters, platform::QtNameFilters(kWaveFilter));
    QCOMPARE(dialog.FileName(), QStringLiteral("/sons/kick.wav"));

    // With no answer set the prompt acts as cancelled, and the file name of the first call has to
    // survive.
    prompt.answer.reset();
    QCOMPARE(dialog.Execute(&owner), std::nullopt);
    QCOMPARE(dialog.FileName(), QStringLiteral("/sons/kick.wav"));
}

void GuiServicesTest::openTakesAFolderOnlyWhenFoldersMayBeChosen_data() {
    QTest::addColumn<bool>("foldersToo");
    QTest::newRow("folders too") << true;
    QTest::newRow("files only") << false;
}

// Open on a selected folder answers with the folder, or else goes into it as Qt's dialog does.
void GuiServicesTest::openTakesAFolderOnlyWhenFoldersMayBeChosen() {
    QFETCH(bool, foldersToo);
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("kit")));
    const QString kit = QDir(folder.path()).absoluteFilePath(QStringLiteral("kit"));
    platform::OpenFileRequest request;
    request.initialDir = folder.path();
    request.foldersToo = foldersToo;
    QString shownAfterOpen;
    QTimer::singleShot(0, [&] {
        auto* fileDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!fileDialog) return;
        fileDialog->selectFile(kit);
        fileDialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->click();
        // An invisible dialog has accepted the folder and there is nothing left to do. If it is
        // still open, it has gone into the folder: the place is noted, and the dialog is rejected
        // so that Ask can return.
        if (!fileDialog->isVisible()) return;
        shownAfterOpen = fileDialog->directory().absolutePath();
        fileDialog->reject();
    });
    const std::optional<QString> chosen = platform::QtOpenFilePrompt().Ask(nullptr, request);
    // With folders allowed, Open answers with kit itself. Otherwise no path comes back, and the
    // folder noted in the timer shows that Open led into kit instead of being ignored.
    if (foldersToo) {
        QCOMPARE(chosen, std::optional<QString>(kit));
    } else {
        QCOMPARE(chosen, std::nullopt);
        QCOMPARE(shownAfterOpen, kit);
    }
}

// The recordings folder is chosen here: its takes are in sight, and Choose answers with the
// folder, never a file.
void GuiServicesTest::folderPromptShowsTheFilesOfItsFolderAndChoosesAFolder() {
    QTemporaryDir folder;
    MakeFiles(folder, {"Batukey 2026-12-18 08-00-00.flac", "Batukey 2026-12-18 08-05-00.wav"});
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("old")));
    QStringList listed;
    QTimer::singleShot(0, [&] {
        auto* fileDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!fileDialog) return;
        // The two files and the folder make three entries. The click has to wait for all of them,
        // since it ends the dialog and with it the chance to read the list.
        QTRY_COMPARE(ListedNames(*fileDialog).size(), 3);
        listed = ListedNames(*fileDialog);
        // Nothing is selected at this point, so accepting answers with the folder on display.
        fileDialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->click();
    });
    const std::optional<QString> chosen = platform::QtFolderPrompt().Ask(nullptr, folder.path());
    QCOMPARE(listed, QStringList({"Batukey 2026-12-18 08-00-00.flac",
                                  "Batukey 2026-12-18 08-05-00.wav", "old"}));
    QCOMPARE(chosen, std::optional<QString>(QDir(folder.path()).absolutePath()));
}

void GuiServicesTest::shellTargetsBecomeAddresses_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QUrl>("url");
    QTest::newRow("web page") << "https://www.example.org/batukey/"
                              << QUrl("https://www.example.org/batukey/");
    QTest::newRow("mail") << "mailto:dev@example.org?Subject=Batukey"
                          << QUrl("mailto:dev@example.org?Subject=Batukey");
    QTest::newRow("help page") << "/opt/batukey/doc/index.html"
                               << QUrl::fromLocalFile("/opt/batukey/doc/index.html");
    // The colon comes after a slash and so belongs to the path; it must not turn what stands
    // before it into a scheme.
    QTest::newRow("blanks and a colon in a path")
        << "/home/ana/meus sons/doc:1/index.html"
        << QUrl::fromLocalFile("/home/ana/meus sons/doc:1/index.html");
    QTest::newRow("relative path") << "doc/index.html" << QUrl::fromLocalFile("doc/index.html");
    // A single letter before the colon is taken as a drive, not as a scheme, so the target becomes
    // a local file.
    QTest::newRow("a drive letter is no scheme")
        << "C:/doc/index.html" << QUrl::fromLocalFile("C:/doc/index.html");
}

void GuiServicesTest::shellTargetsBecomeAddresses() {
    QFETCH(QString, target);
    QFETCH(QUrl, url);
    QCOMPARE(platform::DesktopShell::TargetUrl(target), url);
}

void GuiServicesTest::aSubstituteShellRecordsEveryCall() {
    using Shells = platform::Service<platform::ShellOpener>;
    // The cast gives null for any other type, so this shows that DesktopShell is the service in
    // use when nothing replaces it.
    QVERIFY(dynamic_cast<platform::DesktopShell*>(&Shells::Get()));
    ShellRecorder shell;
    {
        // The replacement ends with this block. The check after it finds the desktop shell back in
        // place, so later tests are not affected.
        Shells::Replacement replacement(shell);
        QWidget owner;
        platform::ShellOpen(&owner, QStringLiteral("open"),
                            QStringLiteral("mailto:dev@example.org?Subject=Batukey"), [] {});
        QCOMPARE(shell.parent, &owner);
        QCOMPARE(shell.verb, QStringLiteral("open"));
        QCOMPARE(shell.target, QStringLiteral("mailto:dev@example.org?Subject=Batukey"));
    }
    QVERIFY(dynamic_cast<platform::DesktopShell*>(&Shells::Get()));
}

void GuiServicesTest::desktopShellReportsWhatItsOpenerCouldNotOpen_data() {
    QTest::addColumn<QString>("then");  // what the opener does after noting its arguments
    QTest::addColumn<int>("failures");
    QTest::newRow("handed on") << "exit 0" << 0;
    QTest::newRow("no program for the target") << "exit 3" << 1;
    QTest::newRow("the program it chose failed") << "exit 4" << 1;
    // The script kills its own shell, so there is no exit code to read. Ending by a signal must
    // count as a failure just like a code other than 0.
    QTest::newRow("killed") << "kill -KILL $$" << 1;
}

// xdg-open tells by its exit alone whether anything took the target.
void GuiServicesTest::desktopShellReportsWhatItsOpenerCouldNotOpen() {
    QFETCH(QString, then);
    QFETCH(int, failures);
    FakeOpener opener(then);
    platform::DesktopShell shell;
    int reported = 0;
    shell.Open(nullptr, QString(), QStringLiteral("https://www.example.org/batukey/"),
               [&] { ++reported; });
    QTRY_VERIFY(opener.Ran());
    // The count is final once no launcher is left. Comparing earlier could pass the row that
    // expects 0 before a late report arrives, and the callback refers to a local variable, so the
    // test must not end first.
    QTRY_VERIFY(!FakeOpener::LaunchersLeft());
    QCOMPARE(reported, failures);
}

void GuiServicesTest::desktopShellHandsTheTargetToItsOpenerAsOneArgument_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("received");  // the address the opener got, decoded
    QTest::newRow("web page") << "https://www.example.org/batukey/"
                              << "https://www.example.org/batukey/";
    QTest::newRow("mail") << "mailto:dev@example.org?Subject=Batukey"
                          << "mailto:dev@example.org?Subject=Batukey";
    QTest::newRow("help section") << "file:///opt/batukey/doc/index.html#som"
                                  << "file:///opt/batukey/doc/index.html#som";
    QTest::newRow("blanks and a colon in a path") << "/home/ana/meus sons/doc:1/index.html"
                                                  << "/home/ana/meus sons/doc:1/index.html";
    // Blanks, a semicolon, command substitutions and quotes would split or run if the target ever
    // went through a shell. It has to arrive as the same text it was.
    QTest::newRow("a path that reads as commands") << "/tmp/a; rm -rf ~ $(id) `id` 'b\".html"
                                                   << "/tmp/a; rm -rf ~ $(id) `id` 'b\".html";
}

// Never a command line: whatever the target holds, the opener gets one argument naming it.
void GuiServicesTest::desktopShellHandsTheTargetToItsOpenerAsOneArgument() {
    QFETCH(QString, target);
    QFETCH(QString, received);
    FakeOpener opener(QStringLiteral("exit 0"));
    platform::DesktopShell shell;
    shell.Open(nullptr, QStringLiteral("open"), target, [] {});
    QTRY_VERIFY(opener.Ran());
    const QStringList arguments = opener.Arguments();
    QCOMPARE(arguments.size(), 1);
    // The argument is an encoded address; decoding it gives a plain path for local files. An
    // address with a fragment such as #som stays a full file address, since a path could not carry
    // the fragment.
    QCOMPARE(QUrl(arguments[0]).toString(QUrl::PreferLocalFile), received);
    QTRY_VERIFY(!FakeOpener::LaunchersLeft());
}

// xdg-open may stay until the program it started ends: the caller goes on meanwhile, and a
// failure comes when the opener gives up.
void GuiServicesTest::desktopShellNeverWaitsForItsOpener() {
    FakeOpener opener(
        QStringLiteral("while [ ! -e \"${0%/*}/go\" ]; do /bin/sleep 0.05; done; exit 3"));
    platform::DesktopShell shell;
    int reported = 0;
    shell.Open(nullptr, QString(), QStringLiteral("https://www.example.org/"), [&] { ++reported; });
    QTRY_VERIFY(opener.Ran());
    // Open has returned while the opener is still running, which shows that the caller is not held
    // up. Nothing may be reported yet, because the outcome is still open.
    QVERIFY(FakeOpener::LaunchersLeft());
    QCOMPARE(reported, 0);
    // This lets the script's loop end, and the failure then arrives through the event loop, hence
    // the polling below.
    opener.Touch("go");
    QTRY_COMPARE(reported, 1);
    QTRY_VERIFY(!FakeOpener::LaunchersLeft());
}

void GuiServicesTest::desktopShellWithoutAnOpenerReportsAtOnce() {
    FakeOpener none(std::nullopt);
    platform::DesktopShell shell;
    int reported = 0;
    shell.Open(nullptr, QString(), QStringLiteral("/opt/batukey/doc/index.html"),
               [&] { ++reported; });
    // A plain comparison without polling: with no opener to start, the callback has to run before
    // Open returns.
    QCOMPARE(reported, 1);
    QVERIFY(!FakeOpener::LaunchersLeft());
}

// The tests need a full widget application, because they open real modal dialogs and run their
// event loops.
QTEST_MAIN(GuiServicesTest)
#include "gui_services_test.moc"
