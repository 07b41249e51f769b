// The About dialog and the help links: what each link hands to the desktop's shell (address,
// verb, owner window), the nicknames behind the logo, closing, and the help page opened from
// the main window whether or not it is there. The shell is a recorder here.

#include <QAction>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <functional>

#include "app/ApplyLanguage.h"
#include "app/TImage.h"
#include "app/Unit1.h"
#include "dialogs/SetKey.h"
#include "dialogs/Sobre.h"
#include "dialogs/uListaTeclas.h"
#include "mainwindow_fixture.h"
#include "platform/gui/DesktopShell.h"
#include "platform/gui/FlatButton.h"
#include "platform/gui/PlainLabel.h"
#include "platform/gui/ShellOpener.h"
#include "platform/gui/SkinnedFrame.h"
#include "support/fake_opener.h"
#include "support/message_box_recorder.h"
#include "testkit/WidgetTestMain.h"

using mainwindow::Engine;
using mainwindow::ProgramFolder;

namespace {

// Stands in for the desktop's shell while it lives and records every call.
class ShellCalls final : public platform::ShellOpener {
  public:
    // The arguments of one Open call. The failure callback is not kept, and parent is only
    // compared by address.
    struct Call {
        QWidget* parent;
        QString verb;
        QString target;
    };

    // Has to be spelled out, since declaring the copy constructor below suppresses the implicit
    // default one.
    ShellCalls() = default;
    // replacement_ is built from a reference to this very object, so the recorder must not be
    // copied.
    ShellCalls(const ShellCalls&) = delete;
    ShellCalls& operator=(const ShellCalls&) = delete;

    void Open(QWidget* parent, const QString& verb, const QString& target,
              Failure failed) override {
        // The call is recorded before the failure is reported, so a failed opening still counts as
        // one call. The callback runs inside Open, which means that any box it raises is already
        // there when the click returns.
        calls_.push_back({parent, verb, target});
        if (!opens_) failed();
    }
    const std::vector<Call>& Calls() const { return calls_; }
    // From now on the desktop has nothing to open a target with (no xdg-open, no browser).
    void FailFromNowOn() { opens_ = false; }

  private:
    std::vector<Call> calls_;
    bool opens_ = true;
    // Declared last, so the list and the flag exist before the recorder takes the shell's place,
    // and are destroyed only after it has stepped down.
    platform::Service<platform::ShellOpener>::Replacement replacement_{*this};
};

// Who owns what the shell opens.
enum class Owner { Desktop, Dialog, MainWindow };

// The main window in a program folder of its own, with the About dialog (and the other two,
// which a language file translates with it) beside it.
class Stage {
  public:
    // The dialogs are built from the window and so come after it. The window can be given them
    // only here, once all members exist.
    Stage() { window_.SetDialogs(Dialogs()); }
    // Runs before any member is destroyed, so the window closes while its dialogs, the recorders
    // and the program folder are still there.
    ~Stage() { window_.close(); }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    TFrmCenter& Window() { return window_; }
    TFrmSobre& Dialog() { return dialog_; }
    TCenterDialogs Dialogs() { return {setKey_, keyList_, dialog_}; }
    const ProgramFolder& Program() const { return program_; }
    ShellCalls& Shell() { return shell_; }
    const MessageBoxRecorder& Boxes() const { return boxes_; }

    // Turns a data row's Owner into a widget. The rows are filled in before a Stage exists, so
    // they can name the owner but not point to it.
    QWidget* OwnerWidget(Owner owner) {
        switch (owner) {
            case Owner::Desktop:
                return nullptr;
            case Owner::Dialog:
                return &dialog_;
            case Owner::MainWindow:
                return &window_;
        }
        // Each enumerator returns inside the switch; this line serves only a value outside the
        // enum.
        return nullptr;
    }

  private:
    // The order of these members matters. The engine, the program folder and both recorders come
    // before the window, whose creation already works with them. The dialogs take the window's
    // bindings and frame, so they come after it and are destroyed before it.
    Engine engine_;
    ProgramFolder program_;
    ShellCalls shell_;
    MessageBoxRecorder boxes_;
    TFrmCenter window_;
    TFrmSetKey setKey_{window_.Bindings(), *window_.suiFrmCenter};
    TFrmListaTeclas keyList_{window_.Bindings(), *window_.suiFrmCenter};
    TFrmSobre dialog_{*window_.suiFrmCenter};
};

void Click(QWidget* widget) {
    // The position is in the widget's own coordinates, so the click lands in its middle wherever
    // it sits in the window.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

// isVisible() is true only if the parents are visible too, so the dialog has to be shown before
// this is asked.
QList<bool> NicknamesShown(const TFrmSobre& dialog) {
    return {dialog.Label6->isVisible(), dialog.Label7->isVisible()};
}

// Shows the dialog modally through the main window's menu item `menuItem` and runs `whileShown`
// on it; returns the modal widget seen meanwhile.
QWidget* ShowModally(Stage& stage, const QString& menuItem,
                     const std::function<void(TFrmSobre&)>& whileShown) {
    QWidget* modal = nullptr;
    // Queued before the trigger because trigger() does not return while the modal dialog is open;
    // the timer fires in the dialog's own event loop. `whileShown` has to close the dialog, or
    // this function never returns. The captured locals stay valid because the function is still
    // waiting in trigger().
    QTimer::singleShot(0, [&] {
        // Read before `whileShown` runs, since that closes the dialog and leaves no modal widget
        // to find.
        modal = QApplication::activeModalWidget();
        whileShown(stage.Dialog());
    });
    stage.Window().findChild<QAction*>(menuItem)->trigger();
    return modal;
}

void ClickOK(TFrmSobre& dialog) {
    Click(dialog.BtnOK);
}

// Triggers the main window's menu item `control`, or clicks its control or the dialog's.
void Activate(Stage& stage, const QString& control) {
    // Tries the window's actions, then the window's widgets, then the dialog's widgets. Geral2 is
    // triggered as an action, Img_DirectX is clicked in the window, and Label4 is clicked in the
    // dialog. The name must exist in one of the three, because Click uses the widget it gets
    // without a check.
    if (auto* item = stage.Window().findChild<QAction*>(control)) {
        item->trigger();
    } else if (auto* picture = stage.Window().findChild<QWidget*>(control)) {
        Click(picture);
    } else {
        Click(stage.Dialog().findChild<QWidget*>(control));
    }
}

}  // namespace

// Lets Owner travel through addColumn and QFETCH. The macro specialises a Qt template, so it
// stands outside the namespace and ahead of the first use.
Q_DECLARE_METATYPE(Owner)

class AboutTest : public QObject {
    Q_OBJECT

  private slots:
    // The two kinds of link differ in more than the address: mail goes out with the verb "open"
    // and no owner window, web pages with an empty verb and the dialog as owner.
    void eachLinkHandsItsAddressVerbAndOwnerToTheShell_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<Owner>("owner");
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("target");
        QTest::newRow("first developer") << "Label2" << Owner::Desktop << "open"
                                         << "mailto:audio@batukey.example.org?Subject=Batukey";
        QTest::newRow("second developer") << "Label3" << Owner::Desktop << "open"
                                          << "mailto:interface@batukey.example.org?Subject=Batukey";
        QTest::newRow("community") << "Label4" << Owner::Dialog << ""
                                   << "https://comunidade.example.org/";
        QTest::newRow("product page") << "Label5" << Owner::Dialog << ""
                                      << "https://batukey.example.org/";
    }

    void eachLinkHandsItsAddressVerbAndOwnerToTheShell() {
        QFETCH(QString, label);
        QFETCH(Owner, owner);
        QFETCH(QString, verb);
        QFETCH(QString, target);
        Stage stage;
        stage.Dialog().show();
        auto* link = stage.Dialog().findChild<platform::PlainLabel*>(label);
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);

        Click(link);
        // QCOMPARE leaves the test function when it fails, so the first call is read only if there
        // is exactly one.
        QCOMPARE(stage.Shell().Calls().size(), 1u);
        const ShellCalls::Call& call = stage.Shell().Calls()[0];
        QCOMPARE(call.parent, stage.OwnerWidget(owner));
        QCOMPARE(call.verb, verb);
        QCOMPARE(call.target, target);
        // Following a link must not close the dialog.
        QVERIFY(stage.Dialog().isVisible());
    }

    // The two menu entries ask for the page itself, the emblem for its section "som".
    void helpLinksOpenThePageBesideTheProgramWithoutCheckingIt_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("page");
        QTest::newRow("Ajuda › Geral") << "Geral2"
                                       << "doc/index.html";
        QTest::newRow("popup Ajuda › Geral") << "Geral1"
                                             << "doc/index.html";
        QTest::newRow("sound emblem") << "Img_DirectX"
                                      << "doc/index.html#som";
    }

    // The program folder has no doc/ here: nothing of ours is shown about it.
    void helpLinksOpenThePageBesideTheProgramWithoutCheckingIt() {
        QFETCH(QString, control);
        QFETCH(QString, page);
        Stage stage;
        TFrmCenter& window = stage.Window();
        window.show();
        // Makes sure of the premise: if the page were there, the test could not tell an unchecked
        // link from a checked one.
        QVERIFY(!std::filesystem::exists(stage.Program().File("doc")));
        if (auto* item = window.findChild<QAction*>(control)) {
            item->trigger();
        } else {
            Click(window.findChild<QWidget*>(control));
        }

        QCOMPARE(stage.Shell().Calls().size(), 1u);
        const ShellCalls::Call& call = stage.Shell().Calls()[0];
        QCOMPARE(call.parent, &window);
        QCOMPARE(call.verb, QString());
        // The target is read back with the desktop shell's own conversion, so the file path and
        // the section can be compared separately.
        const QUrl opened = platform::DesktopShell::TargetUrl(call.target);
        QCOMPARE(opened.toLocalFile(),
                 QString::fromStdString(stage.Program().File("doc/index.html")));
        // section('#', 1) is what follows the first '#': "som" for the emblem's page, and empty
        // for the menu entries, whose address must then carry no fragment.
        QCOMPARE(opened.fragment(), page.section('#', 1));
        QVERIFY(stage.Boxes().Boxes().empty());
    }

    void aLinkThatNothingOpensIsNamedInAnErrorBox_data() {
        QTest::addColumn<QString>("control");
        // The placeholder is needed because each Stage gets its folder only when the test runs. It
        // stands directly before "doc", so the path put in its place has to end with a separator.
        QTest::addColumn<QString>("location");  // "<program>" stands for the program folder
        QTest::newRow("developer's mail") << "Label2"
                                          << "mailto:audio@batukey.example.org?Subject=Batukey";
        QTest::newRow("community") << "Label4"
                                   << "https://comunidade.example.org/";
        QTest::newRow("Ajuda › Geral") << "Geral2"
                                       << "<program>doc/index.html";
        // The emblem's link carries the section "som", yet the box is expected to name only the
        // file, without the fragment.
        QTest::newRow("sound emblem, a file address") << "Img_DirectX"
                                                      << "<program>doc/index.html";
    }

    // Without xdg-open or a browser the desktop opens nothing: a box names what and where.
    void aLinkThatNothingOpensIsNamedInAnErrorBox() {
        QFETCH(QString, control);
        QFETCH(QString, location);
        Stage stage;
        // Set before the link is activated, as the recorder looks at this only during Open.
        stage.Shell().FailFromNowOn();
        stage.Window().show();
        stage.Dialog().show();
        Activate(stage, control);

        QCOMPARE(stage.Shell().Calls().size(), 1u);
        // The recorder reports the failure from inside Open, so the box can be checked at once,
        // without waiting.
        QCOMPARE(stage.Boxes().Boxes().size(), 1u);
        QCOMPARE(stage.Boxes().Boxes()[0].caption, QStringLiteral("Erro"));
        location.replace("<program>", QString::fromStdString(stage.Program().Folder().Path()));
        QCOMPARE(stage.Boxes().Boxes()[0].text,
                 QStringLiteral("O sistema não tem um programa para abrir:\r") + location);
    }

    void aLinkTheDesktopsOpenerGivesUpOnIsNamedInAnErrorBox_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("location");  // "<program>" stands for the program folder
        QTest::newRow("Ajuda › Geral") << "Geral2"
                                       << "<program>doc/index.html";
        QTest::newRow("community") << "Label4"
                                   << "https://comunidade.example.org/";
    }

    // xdg-open is there but finds no program for the page (no browser): the box names it once
    // the opener gives up.
    void aLinkTheDesktopsOpenerGivesUpOnIsNamedInAnErrorBox() {
        QFETCH(QString, control);
        QFETCH(QString, location);
        Stage stage;
        // Stands in for the opener program and ends with a non-zero status, which is how an opener
        // reports that it could not open the target.
        FakeOpener opener(QStringLiteral("exit 3"));
        platform::DesktopShell desktop;
        // Takes over from the Stage's recorder, so the real desktop shell handles the link here.
        // It is declared after `desktop` and is therefore gone before the object it refers to.
        platform::Service<platform::ShellOpener>::Replacement useDesktop(desktop);
        stage.Window().show();
        stage.Dialog().show();
        Activate(stage, control);

        // The failure is known only after the opener process has ended, so this keeps the event
        // loop running until the box appears or the wait times out.
        QTRY_COMPARE(stage.Boxes().Boxes().size(), 1u);
        // Ties the box to an opener that was started and gave up, not to one that was never run.
        QVERIFY(opener.Ran());
        QCOMPARE(stage.Boxes().Boxes()[0].caption, QStringLiteral("Erro"));
        location.replace("<program>", QString::fromStdString(stage.Program().Folder().Path()));
        QCOMPARE(stage.Boxes().Boxes()[0].text,
                 QStringLiteral("O sistema não tem um programa para abrir:\r") + location);
    }

    // Only the language file's name picks the page, without regard to its folder or to case:
    // /home/ana/ENGLISH.INI leads to index-en.html. No language, a language without a page of its
    // own, and English with index-en.html absent all lead to index.html.
    void helpLinksFollowTheAppliedLanguage_data() {
        QTest::addColumn<QString>("languageFile");  // "<program>" stands for the program folder
        QTest::addColumn<QStringList>("pages");     // the help pages in doc/
        QTest::addColumn<QString>("opened");
        const QStringList all = {"index.html", "index-en.html", "index-es.html"};
        QTest::newRow("none applied") << "" << all << "index.html";
        QTest::newRow("English") << "<program>lang/English.ini" << all << "index-en.html";
        QTest::newRow("Spanish") << "<program>lang/Espanol.ini" << all << "index-es.html";
        QTest::newRow("Portuguese") << "<program>lang/Portugues.ini" << all << "index.html";
        QTest::newRow("English from elsewhere, other case")
            << "/home/ana/ENGLISH.INI" << all << "index-en.html";
        QTest::newRow("a language of the user's own")
            << "<program>lang/Deutsch.ini" << all << "index.html";
        QTest::newRow("English without its page")
            << "<program>lang/English.ini" << QStringList{"index.html"} << "index.html";
    }

    // Both Geral entries and the drummer picture's sound set-up section.
    void helpLinksFollowTheAppliedLanguage() {
        QFETCH(QString, languageFile);
        QFETCH(QStringList, pages);
        QFETCH(QString, opened);
        Stage stage;
        std::filesystem::create_directory(stage.Program().File("doc"));
        for (const QString& page : pages) {
            stage.Program().Folder().Write("doc/" + page.toStdString(), "<html></html>");
        }
        // The global is set directly and no language file is written, so the page has to follow
        // from the name alone. AppPath is read only now, with the Stage already built. An empty
        // row stays empty, as it has no placeholder to replace.
        LanguageFile =
            languageFile.replace("<program>", QString::fromStdString(AppPath)).toStdString();
        TFrmCenter& window = stage.Window();
        window.show();
        window.findChild<QAction*>("Geral1")->trigger();
        window.findChild<QAction*>("Geral2")->trigger();
        // Clicked last, so its call is the third, which the fragment check below relies on.
        Click(window.Img_DirectX);

        const QString page = QString::fromStdString(stage.Program().File("doc/")) + opened;
        QCOMPARE(stage.Shell().Calls().size(), 3u);
        for (const ShellCalls::Call& call : stage.Shell().Calls()) {
            // toLocalFile() leaves the fragment out, so the emblem's address compares equal to the
            // two plain ones.
            QCOMPARE(platform::DesktopShell::TargetUrl(call.target).toLocalFile(), page);
        }
        QCOMPARE(platform::DesktopShell::TargetUrl(stage.Shell().Calls()[2].target).fragment(),
                 QStringLiteral("som"));
        // The global outlives the Stage; emptied so that the next row or test starts with no
        // language applied.
        LanguageFile.clear();
    }

    void mailSubjectStaysBatukeyWithALanguageFileApplied() {
        Stage stage;
        // Holds only a caption and a label text, nothing about the mail links.
        stage.Program().Folder().Write("English.ini",
                                       "[Strings]\r\nABT_ABOUT=About\r\n"
                                       "ABT_LABEL_DEVELOP=Development:\r\n");
        ApplyLanguage(stage.Program().File("English.ini"), stage.Window(), stage.Dialogs());
        // Shows that the file took effect; without this the unchanged subjects would prove
        // nothing.
        QCOMPARE(stage.Dialog().suiFrmSobre->Caption(), QStringLiteral("About"));

        stage.Dialog().show();
        Click(stage.Dialog().Label2);
        Click(stage.Dialog().Label3);
        QCOMPARE(stage.Shell().Calls().size(), 2u);
        for (const ShellCalls::Call& call : stage.Shell().Calls()) {
            QVERIFY2(call.target.endsWith(QStringLiteral("?Subject=Batukey")),
                     qPrintable(call.target));
        }
    }

    void logoTogglesTheNicknamesWhichKeepTheirStateForTheNextShowing() {
        Stage stage;
        TFrmSobre& dialog = stage.Dialog();
        dialog.show();
        // Asked with the dialog on screen, so false here means that the labels themselves are
        // hidden.
        QCOMPARE(NicknamesShown(dialog), (QList<bool>{false, false}));
        Click(dialog.Image1);
        QCOMPARE(NicknamesShown(dialog), (QList<bool>{true, true}));
        ClickOK(dialog);

        // The same dialog object is shown again, not a new one, so the nicknames keep the state of
        // the last click on the logo. Both states are carried over once: shown after the first
        // closing, hidden after the second.
        dialog.show();
        QCOMPARE(NicknamesShown(dialog), (QList<bool>{true, true}));
        Click(dialog.Image1);
        QCOMPARE(NicknamesShown(dialog), (QList<bool>{false, false}));
        ClickOK(dialog);

        dialog.show();
        QCOMPARE(NicknamesShown(dialog), (QList<bool>{false, false}));
    }

    void okAndTheTitleBarCloseButtonCloseTheModalDialog_data() {
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<bool>("byTitleBar");
        QTest::newRow("Ajuda › Sobre, OK") << "Sobre1" << false;
        QTest::newRow("popup Ajuda › Sobre, title bar") << "Sobre2" << true;
    }

    void okAndTheTitleBarCloseButtonCloseTheModalDialog() {
        QFETCH(QString, menuItem);
        QFETCH(bool, byTitleBar);
        Stage stage;
        // Clicking the closer ends the modal loop, which lets ShowModally return. Had the click
        // not closed the dialog, the test would hang here and not fail.
        QWidget* modal = ShowModally(stage, menuItem, [&](TFrmSobre& dialog) {
            using Button = platform::SkinnedFrame::Button;
            QWidget* closer = dialog.BtnOK;
            if (byTitleBar) closer = dialog.suiFrmSobre->ButtonWidget(Button::Close);
            Click(closer);
        });
        // Compares addresses: the menu item must show the dialog handed over with SetDialogs, not
        // one of its own.
        QCOMPARE(modal, &stage.Dialog());
        QVERIFY(!stage.Dialog().isVisible());
        QVERIFY(stage.Shell().Calls().empty());
    }

    void namesNeverOverlapTheirNicknamesAndEverythingFitsTheWindow() {
        using Button = platform::SkinnedFrame::Button;
        Stage stage;
        TFrmSobre& dialog = stage.Dialog();
        dialog.show();
        // Turns the nicknames on, so the layout is measured with everything showing.
        Click(dialog.Image1);
        QCOMPARE(dialog.size(), QSize(264, 261));
        QCOMPARE(dialog.suiFrmSobre->Caption(), QStringLiteral("Sobre"));
        QVERIFY(!dialog.suiFrmSobre->IsButtonVisible(Button::Minimize));
        QVERIFY(!dialog.suiFrmSobre->IsButtonVisible(Button::ControlBox));
        QCOMPARE(dialog.Label5->text(), QStringLiteral("batukey.example.org/"));
        // right() is the last column inside the rectangle, so a strict "less than" means that name
        // and nickname share no column.
        QVERIFY(dialog.Label2->geometry().right() < dialog.Label6->x());
        QVERIFY(dialog.Label3->geometry().right() < dialog.Label7->x());
        // Leaves a border of one pixel on each side: of the 264 by 261 dialog, the labels may use
        // 262 by 259, starting at (1, 1).
        const QRect inside = dialog.rect().adjusted(1, 1, -1, -1);
        for (const QWidget* label : dialog.findChildren<platform::PlainLabel*>()) {
            QVERIFY2(inside.contains(label->geometry()), qPrintable(label->objectName()));
        }
    }

    // The version the package carries, so the About box and the package agree.
    void versionIsTheProjects() {
        Stage stage;
        // The macro has to expand to a string literal, since QStringLiteral works on literals
        // only.
        QCOMPARE(stage.Dialog().Label1->text(), QStringLiteral(BATUKEY_PROJECT_VERSION));
    }
};

// The .moc file is included below because a class with Q_OBJECT is defined in this .cpp; its
// generated code needs the full class definition ahead of it.
BATUKEY_WIDGET_TEST_MAIN(AboutTest)

#include "about_test.moc"
