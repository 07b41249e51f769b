// The application object's general error report, posted messages reaching the main thread,
// and the main window's creation and close.

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <thread>

#include "app/KeyMap.h"
#include "app/Unit1.h"
#include "app/uRotinas.h"
#include "dialogs/SetKey.h"
#include "dialogs/Sobre.h"
#include "dialogs/uListaTeclas.h"
#include "platform/system/ExeName.h"
#include "platform/system/PostedMessages.h"
#include "platform/system/SysUtils.h"
#include "support/message_box_recorder.h"
#include "support/temp_folder.h"
#include "testkit/WidgetTestMain.h"

namespace {

// Raises an Exception with its message from every event it is sent.
class Thrower : public QObject {
  public:
    explicit Thrower(std::string message) : message_(std::move(message)) {}
    // Nothing in the tests catches this, so a box can appear only if the application object
    // catches it on the way out of event delivery.
    bool event(QEvent*) override { throw Exception(message_); }

  private:
    std::string message_;
};

}  // namespace

class AppTest : public QObject {
    Q_OBJECT

  private slots:
    // QtTest runs this after each test function and data row, so an executable name that points
    // into one test's temporary folder does not reach the next.
    void cleanup() { platform::OverrideExeName(""); }

    // The last character decides: one that sorts after '.' (0x2E) gets a period added, while '.'
    // itself and those before it do not. '/' (0x2F) and '?' (0x3F) gain one; '-' (0x2D), ')'
    // (0x29) and '!' (0x21) do not. An empty message stays empty.
    void errorReportAppliesPeriodRule_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "Falhou"
                                << "Falhou.";
        QTest::newRow("digit") << "Erro 42"
                               << "Erro 42.";
        QTest::newRow("accented letter") << "Arquivo não"
                                         << "Arquivo não.";
        QTest::newRow("question mark sorts after") << "Why?"
                                                   << "Why?.";
        QTest::newRow("slash sorts after") << "/sons/"
                                           << "/sons/.";
        QTest::newRow("period") << "Done."
                                << "Done.";
        QTest::newRow("exclamation sorts before") << "Wow!"
                                                  << "Wow!";
        QTest::newRow("hyphen sorts before") << "a-"
                                             << "a-";
        QTest::newRow("parenthesis sorts before") << "(x)"
                                                  << "(x)";
        QTest::newRow("empty") << ""
                               << "";
    }

    void errorReportAppliesPeriodRule() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        MessageBoxRecorder boxes;
        Thrower thrower(message.toStdString());
        QEvent event(QEvent::User);
        // sendEvent delivers before it returns, so the box is already recorded on the next line.
        QCoreApplication::sendEvent(&thrower, &event);
        QCOMPARE(boxes.Boxes().size(), 1u);
        QCOMPARE(boxes.Boxes()[0].caption, QStringLiteral("Batukey"));
        QCOMPARE(boxes.Boxes()[0].text, shown);
    }

    void errorInQueuedActionIsReportedAndLoopGoesOn() {
        MessageBoxRecorder boxes;
        bool laterActionRan = false;
        QTimer::singleShot(0, [] { throw Exception("Device lost"); });
        // Runs only if the exception from the first action did not take the event loop down with
        // it.
        QTimer::singleShot(0, [&] { laterActionRan = true; });
        QTRY_VERIFY(laterActionRan);
        QCOMPARE(boxes.Boxes().size(), 1u);
        QCOMPARE(boxes.Boxes()[0].text, QStringLiteral("Device lost."));
    }

    void realBoxShowsPlainTextWithErrorIcon() {
        QString title, text;
        // Both start with values other than the expected ones, so the checks fail if the queued
        // inspection never runs.
        Qt::TextFormat format = Qt::RichText;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // No recorder is installed here, so ShowException opens a real box and waits for it. The
        // inspection is queued beforehand and runs in the box's own event loop.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            title = box->windowTitle();
            text = box->text();
            format = box->textFormat();
            icon = box->icon();
            QCOMPARE(box->standardButtons(), QMessageBox::Ok);
            // Closes the box; without it ShowException would not return.
            box->button(QMessageBox::Ok)->click();
        });
        // The tags must come out as typed, the CR must become a line feed, and the final 'v' sorts
        // after '.', so a period is added.
        ShowException(Exception("<b>Arquivo</b>:\r/sons/bumbo.wav"));
        QCOMPARE(title, QStringLiteral("Batukey"));
        QCOMPARE(text, QStringLiteral("<b>Arquivo</b>:\n/sons/bumbo.wav."));
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(icon, QMessageBox::Critical);
    }

    // A key map line may name a file by a path of a megabyte: the box shows the path's start and
    // its file name, and stays within the screen.
    void realBoxElidesAMegabytePathToTheScreen() {
        const QString path = QStringLiteral("/home/") + QString(1 << 20, u'a') + "/kick.wav";
        QString text;
        QSize boxSize;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            text = box->text();
            boxSize = box->size();
            box->button(QMessageBox::Ok)->click();
        });
        ShowException(Exception("Arquivo não encontrado:\r" + path.toStdString()));
        const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
        QVERIFY2(boxSize.width() <= screen.width() && boxSize.height() <= screen.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(boxSize.width()).arg(boxSize.height())));
        // Compares characters with pixels: a rough upper bound, but far below the million
        // characters of the path.
        QVERIFY2(text.size() < screen.width(), qPrintable(QString::number(text.size())));
        QVERIFY2(text.startsWith(QStringLiteral("Arquivo não encontrado:\n/home/aa")),
                 qPrintable(text.left(80)));
        QVERIFY(text.contains(QStringLiteral("…")));
        // The cut falls inside the path: the file name survives whole, followed by the period of
        // the report rule.
        QVERIFY2(text.endsWith(QStringLiteral("/kick.wav.")), qPrintable(text.right(80)));
    }

    void postedMessageArrivesOnMainThread() {
        std::vector<std::uint32_t> received;
        platform::NotifyWindow window([&](std::uint32_t message, std::uintptr_t, std::intptr_t) {
            QCOMPARE(QThread::currentThread(), QCoreApplication::instance()->thread());
            received.push_back(message);
        });
        // The sending thread has ended before the main thread runs its event loop again, so the
        // message must wait in a queue and be delivered from there, not by a direct call.
        std::thread([&] { window.Post(platform::WM_USER + 1, 0, 0); }).join();
        QTRY_COMPARE(received, std::vector<std::uint32_t>{platform::WM_USER + 1});
    }

    void creationLoadsKeyMapAndCloseWritesSettings() {
        TempFolder folder;
        folder.Write("Keys.txt", "65;a.wav\r\n66;b.wav\r\n");
        // Comes before LoadSettings and the window, which find batukey.ini and Keys.txt in the
        // folder of the executable's name.
        platform::OverrideExeName(folder.File("batukey"));
        LoadSettings();
        MessageBoxRecorder boxes;
        TFrmCenter window;
        QCOMPARE(window.windowTitle(), QStringLiteral("Batukey"));
        QCOMPARE(AppPath, folder.Path());
        QCOMPARE(window.Bindings().Lines().Count(), 2);

        window.show();
        QVERIFY(window.close());
        // Closing empties the bindings, both the lines and the channels made from them.
        QVERIFY(window.Bindings().Lines().Count() == 0 && window.Bindings().Channels().empty());
        // Settings without a value are still written, each with its key and an empty right-hand
        // side, and the lines end in CR LF.
        QCOMPARE(folder.Read("batukey.ini"), "[Config]\r\nLanguageFile=\r\nOpenWaveDir=\r\n");
        QCOMPARE(boxes.Boxes().size(), 2u);  // neither sound file exists
    }

    // The task bar and the window switcher show each window's icon: the program's, in the
    // pictures the installed icon theme holds, for the program's windows and Qt's alike.
    void everyWindowShowsTheProgramsIcon() {
        TempFolder folder;
        platform::OverrideExeName(folder.File("batukey"));
        LoadSettings();
        MessageBoxRecorder boxes;
        TFrmCenter main;
        TFrmSetKey setKey(main.Bindings(), *main.suiFrmCenter);
        TFrmListaTeclas keyList(main.Bindings(), *main.suiFrmCenter);
        TFrmSobre about(*main.suiFrmCenter);
        QMessageBox box;
        QFileDialog chooser;
        // A native chooser would be drawn by the desktop; Qt's own is a widget whose window icon
        // can be read.
        chooser.setOptions(QFileDialog::DontUseNativeDialog);
        for (QWidget* window : std::initializer_list<QWidget*>{&main, &setKey, &keyList, &about,
                                                               &box, &chooser}) {
            window->show();
            // windowHandle() is null until the widget has a native window, so the icon is read
            // only after showing.
            QVERIFY(QTest::qWaitForWindowExposed(window));
            const QIcon icon = window->windowHandle()->icon();
            for (int size : {16, 48, 256}) {
                const QString theme =
                    QStringLiteral(BATUKEY_LANG_DIR "../assets/icons/hicolor/%1x%1/apps/batukey.png")
                        .arg(size);
                // Both sides are brought to one pixel format, so that the pictures are compared
                // and not the way they are stored.
                QCOMPARE(icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32),
                         QImage(theme).convertToFormat(QImage::Format_ARGB32));
            }
            window->hide();
        }
        main.close();
    }

    void unreadableKeyMapIsReportedAndWindowStillOpens() {
        TempFolder folder;
        // A folder under the key map's name makes the reading fail, whatever the user's file
        // rights are.
        std::filesystem::create_directory(folder.File("Keys.txt"));
        platform::OverrideExeName(folder.File("batukey"));
        MessageBoxRecorder boxes;
        TFrmCenter window;
        QCOMPARE(boxes.Boxes().size(), 1u);
        // The report has to give the full path of Keys.txt.bak, not just that of the key map.
        QVERIFY(
            boxes.Boxes()[0].text.contains(QString::fromStdString(folder.File("Keys.txt.bak"))));
        QCOMPARE(window.Bindings().Lines().Count(), 0);
        window.show();
        QVERIFY(window.close());
    }

    void settingsThatCannotBeWrittenAreReportedAndWindowCloses() {
        TempFolder folder;
        // The folder "gone" is never created, so batukey.ini has no place to be written.
        platform::OverrideExeName(folder.File("gone/batukey"));
        MessageBoxRecorder boxes;
        TFrmCenter window;
        window.show();
        // close() has to return true although saving failed: the error is reported but does not
        // keep the window open.
        QVERIFY(window.close());
        QVERIFY(!window.isVisible());
        // The only box is the one about the settings, so an absent Keys.txt is not reported when
        // the window is created.
        QCOMPARE(boxes.Boxes().size(), 1u);
        QCOMPARE(boxes.Boxes()[0].caption, QStringLiteral("Batukey"));
        QVERIFY(boxes.Boxes()[0].text.contains(
            QString::fromStdString(folder.File("gone/batukey.ini"))));
    }
};

BATUKEY_WIDGET_TEST_MAIN(AppTest)

#include "app_test.moc"
