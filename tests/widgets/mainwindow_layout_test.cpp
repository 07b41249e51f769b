// The main window as built: its size, frame, pictures, panels, timer and file dialog, both
// menus with every item in order, the device items, and the help links.

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include "app/TImage.h"
#include "app/Unit1.h"
#include "mainwindow_fixture.h"
#include "platform/gui/FlatPanel.h"
#include "platform/gui/GifAnimator.h"
#include "platform/gui/SkinnedFrame.h"
#include "platform/output/StreamBackend.h"
#include "support/message_box_recorder.h"
#include "testkit/WidgetTestMain.h"

using namespace mainwindow;

namespace {

// One line per item, "name=caption", submenus indented under their item; separators carry
// their name alone.
QStringList MenuTree(const QList<QAction*>& items, const QString& indent = QString()) {
    // Walks the items depth first, each item's line coming before those of its submenu, so
    // comparing the list checks names, captions, nesting and order together.
    QStringList lines;
    for (const QAction* item : items) {
        const QMenu* submenu = item->menu();
        // An item that opens a submenu is named by its QMenu, while a plain item carries the name
        // itself. The device items have no name, so their lines begin with the equals sign.
        const QString name = submenu ? submenu->objectName() : item->objectName();
        lines << indent + name + (item->isSeparator() ? QString() : "=" + item->text());
        if (submenu) lines << MenuTree(submenu->actions(), indent + "  ");
    }
    return lines;
}

// A window made in a program folder of its own on the manual devices.
struct Built {
    // The order of the members matters. The engine's modules and the program folder with its
    // loaded settings must be there before the window is built, and as members are destroyed in
    // reverse, the window goes first while both still exist.
    Engine engine;
    ProgramFolder program;
    // Made before the window so that it is already in place while the window is being constructed.
    MessageBoxRecorder boxes;
    TFrmCenter window;
};

}  // namespace

// Each test builds a complete window of its own through Built and closes it at the end, so no menu
// choice or device choice carries over from one window to the next. The expected values are
// written out in full, so a deliberate change to the window's layout, captions or item order has
// to be made here too.
class MainWindowLayoutTest : public QObject {
    Q_OBJECT

  private slots:
    void windowIsAFixedBlackAreaCoveredByTheFrame() {
        Built built;
        TFrmCenter& window = built.window;
        // Equal minimum and maximum sizes are what keep the window from being resized.
        QCOMPARE(window.minimumSize(), QSize(357, 291));
        QCOMPARE(window.maximumSize(), QSize(357, 291));
        QCOMPARE(window.palette().color(QPalette::Window), QColor(Qt::black));
        QCOMPARE(window.windowTitle(), QStringLiteral("Batukey"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The frame starts at x 1 and is 355 wide, so of the window's 357 columns one stays free
        // on each side. Of the 291 rows only the last is free. The black background shows there.
        QCOMPARE(window.suiFrmCenter->geometry(), QRect(1, 0, 355, 290));
        QCOMPARE(window.suiFrmCenter->Caption(), QStringLiteral("Batukey"));
        QCOMPARE(window.suiFrmCenter->ControlBoxMenu(), window.suiPopupMenu1);
        QCOMPARE(window.suiFrmCenter->ContextMenu(), window.suiPopupMenu1);
        QCOMPARE(window.suiMainMenu1, window.suiFrmCenter->MenuBar());
        window.close();
    }

    // The rectangles are in the frame's coordinates. The stripe begins at 267 and is 7 high, so it
    // ends exactly where the bottom panel begins, at 274. Moving or resizing one of them means
    // adjusting the other.
    void componentsSitInTheFrame_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("logo") << "Image1" << QRect(56, 74, 242, 48);
        QTest::newRow("drummer") << "gif" << QRect(71, 131, 113, 106);
        QTest::newRow("sound emblem") << "Img_DirectX" << QRect(190, 149, 85, 85);
        QTest::newRow("bottom panel") << "FlatPanel1" << QRect(1, 274, 353, 15);
        QTest::newRow("stripe above it") << "FlatPanel2" << QRect(1, 267, 353, 7);
    }

    void componentsSitInTheFrame() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        Built built;
        // findChild searches all levels below the frame, so the parent is checked separately: a
        // component nested deeper would be found too, but its geometry would be relative to
        // another widget.
        const QWidget* component = built.window.suiFrmCenter->findChild<QWidget*>(name);
        QVERIFY(component);
        QCOMPARE(component->parentWidget(), built.window.suiFrmCenter);
        QCOMPARE(component->geometry(), geometry);
        built.window.close();
    }

    void picturesPanelsTimerAndDialogAreSet() {
        Built built;
        TFrmCenter& window = built.window;
        QVERIFY(!window.Image1->pixmap().isNull());
        QCOMPARE(window.gif->FrameCount(), 13);
        // The drummer rests on the first of its 13 frames until something sets it moving.
        QCOMPARE(window.gif->CurrentFrame(), 0);
        QVERIFY(!window.gif->Animate());
        QVERIFY(!window.Img_DirectX->pixmap().isNull());
        QCOMPARE(window.Img_DirectX->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(window.Img_DirectX->toolTip(),
                 QStringLiteral("Clique aqui para baixar o DirectX\r\ncaso necessário!"));
        QCOMPARE(window.FlatPanel1->Color(), QColor(106, 106, 106));
        QCOMPARE(window.FlatPanel2->Color(), QColor(45, 48, 196));
        QCOMPARE(window.FlatPanel1->GetEdge(), platform::FlatPanel::Edge::None);
        QCOMPARE(window.Timer1->interval(), 300);
        QVERIFY(window.Timer1->isActive());
        // Each caption is followed by its pattern, with bars between all the parts, so this is two
        // filters and not four.
        QCOMPARE(window.OpenDialog1.Filter(),
                 QStringLiteral("Arquivo Ini (*.ini)|*.ini|Todos (*.*)|*.*"));
        // The folder's path already ends with a separator, so the name is appended directly. The
        // dialog starts beside the program, wherever the test's folder lies.
        QCOMPARE(window.OpenDialog1.InitialDir(),
                 QString::fromStdString(built.program.Folder().Path() + "lang"));
        QCOMPARE(window.DSMixer1.BitsPerSample(), bs16Bit);
        QVERIFY(window.DSMixer1.Stereo());
        QCOMPARE(window.DSMixer1.Frequency(), 44100);
        QCOMPARE(window.DSMixer1.Level(), lPriority);
        QCOMPARE(window.DSMixer1.SpeakerConfig(), 4u);
        window.close();
    }

    // The output's latency at the left end of the bottom bar, the recording dot keeping the
    // right end, following the output's buffer as it grows and comes back; nothing before an
    // output plays.
    void latencyMarkFollowsTheOutputBuffer() {
        Built built;
        TFrmCenter& window = built.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.LatencyMark->parentWidget(), window.FlatPanel1);
        QCOMPARE(window.LatencyMark->x(), 4);
        QVERIFY(window.LatencyMark->geometry().right() < window.RecordMark->x());
        QCOMPARE(window.LatencyMark->toolTip(), QString::fromUtf8(kLatencyHint));
        // A buffer of zero frames means that no output plays, and the mark hides. The checks retry
        // because the window may take up the new value only after the call has returned, once
        // events are processed.
        platform::NoteOutputBuffer(0, 48000);
        QTRY_VERIFY(!window.LatencyMark->isVisible());
        const struct {
            std::uint32_t frames;
            std::uint32_t rate;
            const char* shown;
        } buffers[] = {{288, 48000, "6 ms"}, {1296, 44100, "29 ms"}, {384, 44100, "9 ms"}};
        // The time is frames divided by rate, rounded to the nearest millisecond: 288 at 48000 is
        // exactly 6, 1296 at 44100 is 29.4 and shows 29, and 384 at 44100 is 8.7 and shows 9,
        // where cutting off would give 8. The rate differs between the rows, so a fixed one would
        // not pass.
        for (const auto& buffer : buffers) {
            platform::NoteOutputBuffer(buffer.frames, buffer.rate);
            QTRY_COMPARE(window.LatencyMark->text(), QString::fromLatin1(buffer.shown));
            QVERIFY(window.LatencyMark->isVisible());
        }
        window.close();
    }

    void mainMenuHoldsEveryItemInOrder() {
        Built built;
        // The spaces around the captions are part of the text and are compared too. The two
        // entries under menudevices come from the fixture's device list: the system default first,
        // then the one manual device.
        const QStringList expected{
            "Arquivo1=   Arquivo   ",
            "  Sair2=Sair",
            "Opes1=   Opções   ",
            "  menudevices=Dispositivos de Áudio",
            "    =Padrão do sistema",
            "    =Speakers",
            "  EntradaMidi1=Entrada MIDI",
            "  RepetirTecla1=Repetir ao segurar a tecla",
            "  N1",
            "  DefinirTecla2=Definir Tecla",
            "  ListarTeclas1=Listar Teclas",
            "  AbrirKit1=Abrir kit…",
            "  Teclado1=Teclado…",
            "  N5",
            "  ArquivodeIdioma1=Arquivo de Idioma...",
            "Gravacao1=   Gravação   ",
            "  Gravar1=Gravar",
            "  N6",
            "  SalvarUltimos1=Salvar os últimos minutos…",
            "  PastaGravacoes1=Pasta de gravações…",
            "Ajuda1=    Ajuda    ",
            "  Geral2=Geral",
            "  N4",
            "  Sobre1=Sobre",
        };
        QCOMPARE(MenuTree(built.window.suiMainMenu1->actions()), expected);
        built.window.close();
    }

    void popupMenuHoldsEveryItemInOrder() {
        Built built;
        // Only Ajuda2 opens a submenu here; the others sit directly in the popup. N2 and N3 are
        // separators and so have no equals sign.
        const QStringList expected{
            "Ajuda2=Ajuda  ",
            "  Geral1=  Geral  ",
            "  Sobre2=  Sobre  ",
            "N2",
            "DefinirTecla1=Definir Tecla",
            "ListarTeclas2=Listar Teclas",
            "N3",
            "Sair1=Sair  ",
        };
        QCOMPARE(MenuTree(built.window.suiPopupMenu1->actions()), expected);
        built.window.close();
    }

    // The language file reaches the items through the window's members.
    void menuMembersAreTheNamedItems() {
        Built built;
        TFrmCenter& w = built.window;
        // Menus and actions are mixed, so the members are held as QObject pointers, which is
        // enough to read the name. Comparing names catches two members swapped by mistake, such as
        // Geral1 and Geral2, which carry nearly the same caption in different menus.
        const QList<std::pair<const QObject*, QString>> members{
            {w.Arquivo1, "Arquivo1"},
            {w.Sair2, "Sair2"},
            {w.Opes1, "Opes1"},
            {w.menudevices, "menudevices"},
            {w.EntradaMidi1, "EntradaMidi1"},
            {w.N1, "N1"},
            {w.DefinirTecla2, "DefinirTecla2"},
            {w.ListarTeclas1, "ListarTeclas1"},
            {w.AbrirKit1, "AbrirKit1"},
            {w.Teclado1, "Teclado1"},
            {w.N5, "N5"},
            {w.ArquivodeIdioma1, "ArquivodeIdioma1"},
            {w.Ajuda1, "Ajuda1"},
            {w.Geral2, "Geral2"},
            {w.N4, "N4"},
            {w.Sobre1, "Sobre1"},
            {w.Ajuda2, "Ajuda2"},
            {w.Geral1, "Geral1"},
            {w.Sobre2, "Sobre2"},
            {w.N2, "N2"},
            {w.DefinirTecla1, "DefinirTecla1"},
            {w.ListarTeclas2, "ListarTeclas2"},
            {w.N3, "N3"},
            {w.Sair1, "Sair1"},
        };
        for (const auto& [member, name] : members) QCOMPARE(member->objectName(), name);
        w.close();
    }

    void deviceItemsAreARadioGroupTaggedWithTheDeviceIndex() {
        Built built;
        const QList<QAction*> items = built.window.menudevices->actions();
        // Same actions in the same order, so a position in the menu is also a position in the
        // group.
        QCOMPARE(items, built.window.DeviceItems->actions());
        QVERIFY(built.window.DeviceItems->isExclusive());
        for (int i = 0; i < items.size(); ++i) {
            QVERIFY(items[i]->isCheckable());
            // The data is the index of the device, with 0 for the system default, which is the one
            // checked at the start.
            QCOMPARE(items[i]->data().toInt(), i);
            QCOMPARE(items[i]->isChecked(), i == 0);
        }
        items[1]->trigger();
        items[1]->trigger();  // choosing the checked device again keeps it checked
        QVERIFY(!items[0]->isChecked());
        QVERIFY(items[1]->isChecked());
        built.window.close();
    }

    void helpLinksOpenThePagesBesideTheProgram() {
        Built built;
        // Made after the window and destroyed before it, the recorder takes the shell's place for
        // the clicks below, so nothing is really opened.
        ShellRecorder shell;
        const QString page =
            QString::fromStdString(built.program.Folder().Path() + "doc/index.html");
        built.window.Geral2->trigger();
        built.window.Geral1->trigger();
        // The items of both menus pass the plain path of the page, not a URL.
        QCOMPARE(shell.Targets(), QStringList({page, page}));

        QTest::mouseClick(built.window.Img_DirectX, Qt::LeftButton);
        QCOMPARE(shell.Targets().size(), 3);
        // The picture passes a file URL with a fragment instead. toLocalFile leaves the fragment
        // out, so the path and the place within the page are checked apart.
        const QUrl soundSetup(shell.Targets().last());
        QCOMPARE(soundSetup.toLocalFile(), page);
        QCOMPARE(soundSetup.fragment(), QStringLiteral("som"));
        built.window.close();
    }
};

BATUKEY_WIDGET_TEST_MAIN(MainWindowLayoutTest)

#include "mainwindow_layout_test.moc"
