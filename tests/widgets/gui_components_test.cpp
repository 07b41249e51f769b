// The windowing components: skinned frame, menu look, flat controls, hints, GIF animator.

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QImageReader>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMovie>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "platform/gui/FlatButton.h"
#include "platform/gui/FlatListBox.h"
#include "platform/gui/FlatPanel.h"
#include "platform/gui/GifAnimator.h"
#include "platform/gui/HintStyle.h"
#include "platform/gui/MenuStyle.h"
#include "platform/gui/Pictures.h"
#include "platform/gui/PlainLabel.h"
#include "platform/gui/SkinnedFrame.h"
#include "platform/system/SysUtils.h"

using platform::SkinnedFrame;

namespace {

// Tests that give no size of their own get this one. Pixel positions further down are derived from
// it: the last column is 357 - 1 = 356 and the last row 291 - 1 = 290.
constexpr QSize kMainWindowSize(357, 291);

// A shown frameless window with its skinned frame.
struct FramedWindow {
    // The window is on screen before the constructor returns, so tests can read laid-out geometry
    // and the mask and send mouse events at once. A failing QVERIFY returns from the constructor
    // alone: the failure is recorded and the test body still runs.
    explicit FramedWindow(QSize size = kMainWindowSize) {
        window.resize(size);
        frame = new SkinnedFrame(&window);
        frame->SetCaption(QStringLiteral("Batukey"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    QWidget window;
    SkinnedFrame* frame = nullptr;
};

// A move has no button that caused it, hence NoButton, while LeftButton in the next argument says
// which button is held down; that is what makes the move a drag. Both positions are given by hand,
// so a caller must shift the local and the global one by the same distance.
QMouseEvent MouseMove(QPoint local, QPoint global) {
    return QMouseEvent(QEvent::MouseMove, local, global, Qt::NoButton, Qt::LeftButton,
                       Qt::NoModifier);
}

// Sending the event directly skips the delay before a tooltip normally appears. sendEvent returns
// after the widget has handled it, so callers look at HintStyle::Shown() right away instead of
// polling.
void ShowToolTip(QWidget* widget) {
    const QPoint inside = widget->rect().center();
    QHelpEvent event(QEvent::ToolTip, inside, widget->mapToGlobal(inside));
    QApplication::sendEvent(widget, &event);
}

// visualItemRect answers in viewport coordinates, so the click has to go to the viewport and not
// to the list itself. The row must exist, since item() gives null for a row out of range.
void ClickRow(platform::FlatListBox& list, int row, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(list.viewport(), button, {}, list.visualItemRect(list.item(row)).center());
}

// Walking the rows upwards makes the result ascending whatever the order of the clicks, so tests
// can compare it with a fixed list such as {1, 3}.
QList<int> SelectedRows(const platform::FlatListBox& list) {
    QList<int> rows;
    for (int i = 0; i < list.count(); ++i) {
        if (list.item(i)->isSelected()) rows += i;
    }
    return rows;
}

// The test is for a hue, not an exact colour, so it holds across the shades of the glass. White or
// grey has equal red and blue and fails; (45, 48, 196) has a difference of 151 and passes.
bool IsBlueGlass(QRgb pixel) {
    return qBlue(pixel) > qRed(pixel) + 60;
}

}  // namespace

// Qt Test calls the private slots one after another in the order declared here, and a slot ending
// in _data fills the table of rows for the slot of the same name. Tests build their widgets as
// locals, so what can leak from one to the next is application-wide state: an open popup or a
// visible hint.
class GuiComponentsTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test knows this slot by its name and runs it after each test function, and after each row
    // of one that has data, also when the test failed.
    void cleanup();

    void frameReplacesTheSystemFrameWithARoundedShape();
    void frameCloseButtonRequestsCloseAndLeavesClosingToTheOwner();
    void frameDragsTheWindowByItsTitleBarOnly();
    void frameControlBoxButtonPopsUpItsMenu();
    void frameHiddenButtonLeavesNoGap();
    void frameCopiesAnotherFramesTitleBar();
    void frameMenuBarAndContextMenu();

    void menuItemsAndSeparatorsHaveTheirHeights();
    void menuLookReachesSubmenusAddedLater();
    void menuTextsKeepAmpersandsAndBlanks_data();
    void menuTextsKeepAmpersandsAndBlanks();

    void listLeftClickTogglesAndMovesTheCurrentItem();
    void listRightClickTakesTheItemUnderThePointer_data();
    void listRightClickTakesTheItemUnderThePointer();
    void listCurrentPositionSurvivesRefillAndRemovalKeepsSelection();

    void hintShowsItsTextAsPlainText_data();
    void hintShowsItsTextAsPlainText();
    void hintWrapsLongTextAt450Pixels();
    void hintElidesAPathTooLongForIt();
    void hintOfAListShowsOverItsItemsAndHidesOnAClick();

    void panelClicksOnlyWhenEnabled();
    void labelShowsMarkupAsTextAndClicks();
    void flatButtonClicksByMouseAndKeyboard();

    void drummerAnimationHas13FramesOf120Ms();
    void gifAnimatorStopsBackOnFrameZero();
    void gifAnimatorRejectsAFileThatIsNoAnimation();

    void sampleWindowPaintsEveryComponent();
};

void GuiComponentsTest::cleanup() {
    // An open popup takes the mouse and keyboard input of the application, so one left behind
    // would swallow the clicks of the next test. Closing the top popup can uncover another one,
    // which is why the loop asks again until none is active.
    for (QWidget* popup = QApplication::activePopupWidget(); popup;
         popup = QApplication::activePopupWidget()) {
        popup->close();
    }
}

void GuiComponentsTest::frameReplacesTheSystemFrameWithARoundedShape() {
    FramedWindow w;
    QVERIFY(w.window.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(w.frame->geometry(), w.window.rect());
    QCOMPARE(w.window.windowTitle(), QStringLiteral("Batukey"));

    // The mask is in the window's own coordinates, so the points below need no mapping. Width and
    // height are one past the last pixel, hence the two subtractions.
    const QRegion shape = w.window.mask();
    const int right = kMainWindowSize.width() - 1;
    const int bottom = kMainWindowSize.height() - 1;
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)}) {
        QVERIFY2(!shape.contains(corner), "corners are cut off");
    }
    for (const QPoint edge : {QPoint(right / 2, 0), QPoint(0, bottom / 2),
                              QPoint(right, bottom / 2), QPoint(right / 2, bottom)}) {
        QVERIFY2(shape.contains(edge), "edges are kept");
    }
    // The four corners are mirror images of one another.
    for (int y = 0; y <= SkinnedFrame::kCornerRadius; ++y) {
        // Each pixel of the top left square is compared with its reflections across both axes. For
        // (2, 1) these are (354, 1), (2, 289) and (354, 289). The shape may therefore change
        // freely as long as all four corners change together.
        for (int x = 0; x <= SkinnedFrame::kCornerRadius; ++x) {
            const bool inside = shape.contains(QPoint(x, y));
            QCOMPARE(shape.contains(QPoint(right - x, y)), inside);
            QCOMPARE(shape.contains(QPoint(x, bottom - y)), inside);
            QCOMPARE(shape.contains(QPoint(right - x, bottom - y)), inside);
        }
    }
}

void GuiComponentsTest::frameCloseButtonRequestsCloseAndLeavesClosingToTheOwner() {
    FramedWindow w;
    QSignalSpy closeRequests(w.frame, &SkinnedFrame::CloseRequested);
    QTest::mouseClick(w.frame->ButtonWidget(SkinnedFrame::Button::Close), Qt::LeftButton);
    QCOMPARE(closeRequests.count(), 1);
    // mouseClick returns after press and release were handled, so a frame that closed its window
    // from the click would already show here. Closing is the job of whoever listens to
    // CloseRequested.
    QVERIFY(w.window.isVisible());
}

void GuiComponentsTest::frameDragsTheWindowByItsTitleBarOnly() {
    FramedWindow w;
    w.window.move(100, 100);
    // The position is read back instead of taken as (100, 100), because the window system may
    // place the window elsewhere. The checks then rest on the difference alone.
    const QPoint start = w.window.pos();
    const QPoint delta(30, 20);

    const QPoint onTitle(60, w.frame->TitleBarHeight() / 2);
    // The global point has to be taken before the drag: once the window moves, the same local
    // point maps to another place on the screen.
    const QPoint grabbed = w.frame->mapToGlobal(onTitle);
    QTest::mousePress(w.frame, Qt::LeftButton, {}, onTitle);
    // The pointer goes 30 right and 20 down on the screen, and the window has to follow by exactly
    // that much: from (100, 100) it ends at (130, 120).
    QMouseEvent drag = MouseMove(onTitle + delta, grabbed + delta);
    QApplication::sendEvent(w.frame, &drag);
    QTest::mouseRelease(w.frame, Qt::LeftButton, {}, onTitle + delta);
    QCOMPARE(w.window.pos(), start + delta);

    const QPoint onBody(60, 150);
    // The first drag has already moved the window, so the second half needs its own starting
    // position. The same gesture, begun on the body at y 150, must leave it unchanged.
    const QPoint moved = w.window.pos();
    QTest::mousePress(w.frame, Qt::LeftButton, {}, onBody);
    QMouseEvent sweep = MouseMove(onBody + delta, w.frame->mapToGlobal(onBody) + delta);
    QApplication::sendEvent(w.frame, &sweep);
    QTest::mouseRelease(w.frame, Qt::LeftButton, {}, onBody + delta);
    QCOMPARE(w.window.pos(), moved);
}

void GuiComponentsTest::frameControlBoxButtonPopsUpItsMenu() {
    FramedWindow w;
    auto* controlBox = w.frame->ButtonWidget(SkinnedFrame::Button::ControlBox);
    QTest::mouseClick(controlBox, Qt::LeftButton);  // no menu yet: nothing happens
    // This relies on cleanup having closed the popups of earlier tests; any popup still open would
    // fail the comparison.
    QCOMPARE(QApplication::activePopupWidget(), nullptr);

    QMenu menu;
    menu.addAction(QStringLiteral("Sair"));
    w.frame->SetControlBoxMenu(&menu);
    QTest::mouseClick(controlBox, Qt::LeftButton);
    QTRY_VERIFY(menu.isVisible());
    // The button's height is the first row below it, so the menu has to begin directly under the
    // button with neither gap nor overlap.
    QCOMPARE(menu.pos().y(), controlBox->mapToGlobal(QPoint(0, controlBox->height())).y());
}

void GuiComponentsTest::frameHiddenButtonLeavesNoGap() {
    FramedWindow w;
    auto* controlBox = w.frame->ButtonWidget(SkinnedFrame::Button::ControlBox);
    // This position must be read before the button is hidden, since it is the place the control
    // box is expected to take over.
    const int minimizeX = w.frame->ButtonWidget(SkinnedFrame::Button::Minimize)->x();
    QVERIFY(controlBox->x() < minimizeX);

    w.frame->SetButtonVisible(SkinnedFrame::Button::Minimize, false);
    QVERIFY(!w.frame->IsButtonVisible(SkinnedFrame::Button::Minimize));
    // No events are processed between hiding the button and this check, so SetButtonVisible has to
    // lay out the remaining buttons before it returns.
    QCOMPARE(controlBox->x(), minimizeX);
}

void GuiComponentsTest::frameCopiesAnotherFramesTitleBar() {
    FramedWindow main;
    QMenu popup;
    main.frame->SetControlBoxMenu(&popup);
    main.frame->SetButtonVisible(SkinnedFrame::Button::Minimize, false);

    // The dialog differs in height but has the same width as the main window. Buttons shift along
    // the title bar with the frame's width, so equal widths are needed for the geometry comparison
    // below.
    FramedWindow dialog(QSize(main.window.width(), 227));
    dialog.frame->SetCaption(QStringLiteral("Teclas Usadas"));
    dialog.frame->CopyTitleBarFrom(*main.frame);

    // Both frames point to one and the same menu, not to a copy, so the menu has to outlive its
    // use by either of them. The caption is the part of the title bar that stays the dialog's own.
    QCOMPARE(dialog.frame->ControlBoxMenu(), &popup);
    QCOMPARE(dialog.frame->Caption(), QStringLiteral("Teclas Usadas"));
    for (auto button : {SkinnedFrame::Button::ControlBox, SkinnedFrame::Button::Minimize,
                        SkinnedFrame::Button::Close}) {
        const auto* from = main.frame->ButtonWidget(button);
        const auto* to = dialog.frame->ButtonWidget(button);
        QCOMPARE(dialog.frame->IsButtonVisible(button), main.frame->IsButtonVisible(button));
        // Equal cache keys mean that both buttons share the same picture data; two pictures that
        // merely look alike would have different keys.
        QCOMPARE(to->Pictures().hover.cacheKey(), from->Pictures().hover.cacheKey());
        // The place of a hidden button has no meaning, so Minimize, hidden above, is compared by
        // its visibility and picture only.
        if (main.frame->IsButtonVisible(button)) QCOMPARE(to->geometry(), from->geometry());
    }
    QTest::mouseClick(dialog.frame->ButtonWidget(SkinnedFrame::Button::ControlBox), Qt::LeftButton);
    QTRY_VERIFY(popup.isVisible());
}

void GuiComponentsTest::frameMenuBarAndContextMenu() {
    FramedWindow w;
    QCOMPARE(w.frame->MenuBar(), nullptr);
    QMenuBar* bar = w.frame->CreateMenuBar();
    // A second call hands back the existing bar, so callers may ask for it repeatedly without
    // stacking bars.
    QCOMPARE(w.frame->CreateMenuBar(), bar);
    // The bar leaves one pixel free on either side for the border: it starts at x 1 and is 357 - 2
    // = 355 wide, directly under the title bar.
    QCOMPARE(bar->geometry(), QRect(1, w.frame->TitleBarHeight(), kMainWindowSize.width() - 2,
                                    platform::MenuStyle::kMenuBarHeight));

    QMenu context;
    context.addAction(QStringLiteral("Definir Tecla"));
    w.frame->SetContextMenu(&context);
    const QPoint onBody(100, 200);
    // Clicks made by Qt Test go straight to the widget and bring no context menu event with them,
    // so the event is built and sent here.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, onBody, w.frame->mapToGlobal(onBody));
    QApplication::sendEvent(w.frame, &rightClick);
    QTRY_VERIFY(context.isVisible());
}

void GuiComponentsTest::menuItemsAndSeparatorsHaveTheirHeights() {
    QMenu menu;
    QAction* item = menu.addAction(QStringLiteral("Definir Tecla"));
    QAction* separator = menu.addSeparator();
    QAction* checked = menu.addAction(QStringLiteral("Dispositivo"));
    checked->setCheckable(true);
    checked->setChecked(true);
    platform::MenuStyle::Apply(&menu);
    // The menu is opened because its rows are laid out for display. The checked item is measured
    // as well, so that a check mark cannot make its row taller than a plain one.
    menu.popup(QPoint(10, 10));
    QTRY_VERIFY(menu.isVisible());

    QCOMPARE(menu.actionGeometry(item).height(), platform::MenuStyle::kItemHeight);
    QCOMPARE(menu.actionGeometry(separator).height(), platform::MenuStyle::kSeparatorHeight);
    QCOMPARE(menu.actionGeometry(checked).height(), platform::MenuStyle::kItemHeight);

    QMenuBar bar;
    bar.addAction(QStringLiteral("Arquivo"));
    platform::MenuStyle::Apply(&bar);
    QCOMPARE(bar.sizeHint().height(), platform::MenuStyle::kMenuBarHeight);
}

void GuiComponentsTest::menuLookReachesSubmenusAddedLater() {
    QMenuBar bar;
    // The look is applied while the bar is still empty. Every menu below comes later, so each has
    // to receive it from its parent menu or bar when it is added.
    platform::MenuStyle::Apply(&bar);
    QMenu* options = bar.addMenu(QStringLiteral("Opções"));
    QMenu* devices = options->addMenu(QStringLiteral("Dispositivos de Áudio"));
    // addMenu with an existing menu does not take ownership, so the pointer keeps it. Being
    // declared after the bar, it is destroyed before the bar and the menus inside it.
    auto external = std::make_unique<QMenu>(QStringLiteral("Ajuda"));
    options->addMenu(external.get());
    QCOMPARE(options->style(), bar.style());
    QCOMPARE(devices->style(), bar.style());
    QCOMPARE(external->style(), bar.style());
    // Without this check the three comparisons could pass for nothing: widgets with no style of
    // their own all answer with the application's style.
    QVERIFY(bar.style() != QApplication::style());
}

void GuiComponentsTest::menuTextsKeepAmpersandsAndBlanks_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("menuText");
    QTest::newRow("plain") << "Sair"
                           << "Sair";
    QTest::newRow("blanks kept") << "   Arquivo   "
                                 << "   Arquivo   ";
    // Menus read a single '&' as the mark of a shortcut letter and '&&' as one visible '&'.
    // Doubling each one keeps the text as written, so the two in "a&&b" become four.
    QTest::newRow("ampersand") << "Rock & Roll"
                               << "Rock && Roll";
    QTest::newRow("would-be mnemonic") << "&Sair"
                                       << "&&Sair";
    QTest::newRow("double ampersand") << "a&&b"
                                      << "a&&&&b";
    QTest::newRow("empty") << ""
                           << "";
}

void GuiComponentsTest::menuTextsKeepAmpersandsAndBlanks() {
    QFETCH(QString, caption);
    QFETCH(QString, menuText);
    QCOMPARE(platform::PlainMenuText(caption), menuText);
    // Left as it is, "&Sair" would claim Alt+S; as "&&Sair" it yields an empty key sequence.
    QVERIFY2(QKeySequence::mnemonic(platform::PlainMenuText(caption)).isEmpty(),
             "a caption defines no Alt shortcut");

    // The bar makes room for the caption as shown: every blank and every '&' counts.
    QMenuBar bar;
    platform::MenuStyle::Apply(&bar);
    QAction* action = bar.addAction(platform::PlainMenuText(caption));
    bar.resize(bar.sizeHint());
    // An action with empty text is as wide as the padding alone, which gives the style's share
    // without naming it. "Rock && Roll" must then measure as "Rock & Roll" plus that padding, and
    // the empty caption as the padding itself.
    const int padding = bar.actionGeometry(bar.addAction(QString())).width();
    QCOMPARE(bar.actionGeometry(action).width(),
             bar.fontMetrics().horizontalAdvance(caption) + padding);
}

void GuiComponentsTest::listLeftClickTogglesAndMovesTheCurrentItem() {
    platform::FlatListBox list(nullptr);
    list.resize(369, 157);
    list.addItems({"65 {A} a.wav", "66 {B} b.wav", "67 {C} c.wav", "68 {D} d.wav"});
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QSignalSpy clicks(&list, &platform::FlatListBox::Clicked);
    // Current item and selection are separate: a fresh list already has position 0 as current
    // while no row is selected.
    QCOMPARE(list.ItemIndex(), 0);
    QVERIFY(SelectedRows(list).isEmpty());

    ClickRow(list, 1);
    QCOMPARE(SelectedRows(list), QList<int>({1}));
    QCOMPARE(list.ItemIndex(), 1);
    ClickRow(list, 3);
    QCOMPARE(SelectedRows(list), QList<int>({1, 3}));
    QCOMPARE(list.ItemIndex(), 3);
    ClickRow(list, 1);  // clears its selection but stays the current item
    QCOMPARE(SelectedRows(list), QList<int>({3}));
    QCOMPARE(list.ItemIndex(), 1);
    // A click that clears a selection counts like one that sets it, so three clicks give three
    // signals although one row remains selected.
    QCOMPARE(clicks.count(), 3);

    // A double click arrives as a click, then a double-click press and its release.
    const QPoint onThird = list.visualItemRect(list.item(2)).center();
    ClickRow(list, 2);
    // The click selects row 2 and the double-click press clears it again, which brings the
    // selection back to {3}. The current item still moves to 2. Without handling the second press
    // as a toggle, quick clicking would lose every other click.
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, onThird);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, onThird);
    QCOMPARE(SelectedRows(list), QList<int>({3}));  // toggled twice
    QCOMPARE(list.ItemIndex(), 2);
}

void GuiComponentsTest::listRightClickTakesTheItemUnderThePointer_data() {
    QTest::addColumn<QList<int>>("selectedBefore");  // each clicked with the left button
    QTest::addColumn<int>("rightClicked");           // -1: below the last item
    QTest::addColumn<QList<int>>("selectedAfter");
    QTest::addColumn<int>("currentAfter");
    // A right click outside the selection replaces it: {0, 1} becomes {2}, so the menu cannot act
    // on rows the user did not point at.
    QTest::newRow("item outside the selection") << QList<int>{0, 1} << 2 << QList<int>{2} << 2;
    // The left clicks leave row 2 current. A right click on row 0, which is selected, keeps both
    // rows selected and just moves the current item to 0.
    QTest::newRow("item inside the selection") << QList<int>{0, 2} << 0 << QList<int>{0, 2} << 0;
    QTest::newRow("nothing selected") << QList<int>{} << 1 << QList<int>{1} << 1;
    // With no item under the pointer nothing changes: the selection stays, and so does row 1, the
    // last one clicked with the left button.
    QTest::newRow("no item there") << QList<int>{0, 1} << -1 << QList<int>{0, 1} << 1;
}

// The popup menu then acts on the item the user pointed at.
void GuiComponentsTest::listRightClickTakesTheItemUnderThePointer() {
    QFETCH(QList<int>, selectedBefore);
    QFETCH(int, rightClicked);
    QFETCH(QList<int>, selectedAfter);
    QFETCH(int, currentAfter);
    platform::FlatListBox list(nullptr);
    list.resize(369, 157);
    list.addItems({"65 {A} a.wav", "66 {B} b.wav", "67 {C} c.wav"});
    QMenu popup;
    popup.addAction(QStringLiteral("Deletar selecionados"));
    list.SetPopupMenu(&popup);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    for (int row : selectedBefore) ClickRow(list, row);
    // The spy starts after the left clicks above, so it counts what the right click alone causes.
    QSignalSpy clicks(&list, &platform::FlatListBox::Clicked);

    // The three rows do not fill the list's height, so five pixels above the bottom of the
    // viewport lies below the last item.
    const QPoint at = rightClicked >= 0
                          ? list.visualItemRect(list.item(rightClicked)).center()
                          : QPoint(20, list.viewport()->height() - 5);
    QTest::mouseClick(list.viewport(), Qt::RightButton, {}, at);
    QCOMPARE(SelectedRows(list), selectedAfter);
    QCOMPARE(list.ItemIndex(), currentAfter);
    QCOMPARE(clicks.count(), rightClicked >= 0 ? 1 : 0);  // the owner hears of a change
    // The menu opens through a separate event, sent after the right click has settled the
    // selection. It is expected in each row of the table, the one without an item included.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, list.viewport()->mapToGlobal(at));
    QApplication::sendEvent(list.viewport(), &menuEvent);
    QTRY_VERIFY(popup.isVisible());
}

void GuiComponentsTest::listCurrentPositionSurvivesRefillAndRemovalKeepsSelection() {
    platform::FlatListBox list(nullptr);
    list.resize(369, 157);
    list.addItems({"a", "b", "c", "d"});
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    ClickRow(list, 0);
    ClickRow(list, 3);
    // The order of the clicks matters: row 2 comes last and so becomes the current position that
    // is checked after the refill.
    ClickRow(list, 2);

    // takeItem hands the item over to the caller, so it has to be deleted here. Row 1 was not
    // selected, and the rows after it move up with their selection: 0, 2, 3 become 0, 1, 2.
    delete list.takeItem(1);
    QCOMPARE(SelectedRows(list), QList<int>({0, 1, 2}));  // a, c, d as they were

    list.clear();
    list.addItems({"x"});
    QVERIFY(SelectedRows(list).isEmpty());
    // The position is a plain number that outlives its item: it is 2 although the list holds a
    // single row. Code that uses it to fetch an item must compare it with count() first.
    QCOMPARE(list.ItemIndex(), 2);  // past the last item until the next click
    ClickRow(list, 0);
    QCOMPARE(list.ItemIndex(), 0);
}

void GuiComponentsTest::hintShowsItsTextAsPlainText_data() {
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("shown");
    QTest::newRow("markup") << "<b>x</b>"
                            << "<b>x</b>";
    QTest::newRow("entity") << "a &amp; b"
                            << "a &amp; b";
    // A line break in any of its forms turns into a single '\n': CR LF must not give two breaks,
    // and a lone CR must not vanish.
    QTest::newRow("CR LF") << "Clique aqui para baixar\r\ncaso necessário!"
                           << "Clique aqui para baixar\ncaso necessário!";
    QTest::newRow("lone CR") << "um\rdois"
                             << "um\ndois";
}

void GuiComponentsTest::hintShowsItsTextAsPlainText() {
    QFETCH(QString, hint);
    QFETCH(QString, shown);
    QWidget window;
    window.resize(200, 100);
    auto* target = new QWidget(&window);
    target->setGeometry(10, 10, 80, 40);
    platform::SetHint(target, hint);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    ShowToolTip(target);
    const platform::HintWindow* shownHint = platform::HintStyle::Shown();
    // Shown() is null while no hint is up, so this check has to precede every use of the pointer.
    QVERIFY(shownHint);
    QCOMPARE(shownHint->Text(), shown);
    // The number of breaks plus one gives the lines. For the CR LF text that is 2, so the height
    // must lie from two line heights up to, but not including, three; a doubled break or an
    // unexpected wrap would exceed it.
    const int lines = shown.count(u'\n') + 1;
    QVERIFY(shownHint->height() >= lines * shownHint->fontMetrics().height());
    QVERIFY(shownHint->height() < (lines + 1) * shownHint->fontMetrics().height());
}

void GuiComponentsTest::hintWrapsLongTextAt450Pixels() {
    QWidget window;
    window.resize(200, 100);
    platform::SetHint(&window, QStringLiteral("batuque ").repeated(80));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ShowToolTip(&window);
    const platform::HintWindow* shown = platform::HintStyle::Shown();
    QVERIFY(shown);
    QVERIFY(shown->width() <= platform::HintWindow::kMaxWidth);
    // Lines break between words and so end a little short of the limit; 80 pixels leave room for
    // that. The bound also rules out a hint that wraps much too early.
    QVERIFY(shown->width() > platform::HintWindow::kMaxWidth - 80);
    QVERIFY(shown->height() > 4 * shown->fontMetrics().height());
}

// A path too long for the window keeps its start and its file name; the words around it stay.
void GuiComponentsTest::hintElidesAPathTooLongForIt() {
    QWidget window;
    window.resize(200, 100);
    // The folder name has 1 << 20, or 1048576, letters and no blank to wrap at, so wrapping alone
    // cannot fit it. The length also shows up any shortening whose cost grows steeply with the
    // text.
    const QString path = QStringLiteral("/home/") + QString(1 << 20, u'a') + "/kick.wav";
    platform::SetHint(&window, "65 {A} " + path);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ShowToolTip(&window);
    const platform::HintWindow* shown = platform::HintStyle::Shown();
    QVERIFY(shown);
    QVERIFY(shown->width() <= platform::HintWindow::kMaxWidth);
    QVERIFY(shown->height() < 4 * shown->fontMetrics().height());
    // Text() gives the shortened text, not the one that was set. Both ends are checked because the
    // cut must fall inside the path, after its start and before the file name.
    QVERIFY2(shown->Text().startsWith(QStringLiteral("65 {A} /home/aa")),
             qPrintable(shown->Text()));
    QVERIFY2(shown->Text().endsWith(QStringLiteral("…/kick.wav")), qPrintable(shown->Text()));
}

void GuiComponentsTest::hintOfAListShowsOverItsItemsAndHidesOnAClick() {
    platform::FlatListBox list(nullptr);
    list.resize(369, 157);
    list.addItems({"65 {A} a.wav"});
    platform::SetHint(&list, QStringLiteral("65 {A} a.wav"));
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));

    // The hint belongs to the list, but the viewport covers it and gets the event, so the hint
    // must be found from the child as well.
    ShowToolTip(list.viewport());  // the pointer rests on the list's items
    QVERIFY(platform::HintStyle::Shown());
    QCOMPARE(platform::HintStyle::Shown()->Text(), QStringLiteral("65 {A} a.wav"));
    ClickRow(list, 0);
    // There is no waiting here: the hint has to be gone by the time the click has been handled.
    QCOMPARE(platform::HintStyle::Shown(), nullptr);
}

void GuiComponentsTest::panelClicksOnlyWhenEnabled() {
    platform::FlatPanel panel(nullptr);
    panel.resize(168, 50);
    panel.SetCaption(QStringLiteral("Clique para Definir a Tecla"));
    panel.SetEdge(platform::FlatPanel::Edge::LoweredInnerBevel);
    panel.show();
    QSignalSpy clicks(&panel, &platform::FlatPanel::Clicked);
    QTest::mouseClick(&panel, Qt::LeftButton);
    // The right click must add nothing, so the count of 1 below belongs to the left click.
    QTest::mouseClick(&panel, Qt::RightButton);
    QCOMPARE(clicks.count(), 1);
    panel.setEnabled(false);
    QTest::mouseClick(&panel, Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
}

void GuiComponentsTest::labelShowsMarkupAsTextAndClicks() {
    platform::PlainLabel label(QStringLiteral("<b>Localizar</b>"), nullptr);
    QCOMPARE(label.textFormat(), Qt::PlainText);
    // The label is in no layout and not yet shown, so it has to take its size from the text on
    // construction. The tags count towards the width since they are displayed.
    QVERIFY(label.width() >= label.fontMetrics().horizontalAdvance(label.text()));
    QSignalSpy clicks(&label, &platform::PlainLabel::Clicked);
    label.show();
    QTest::mouseClick(&label, Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);

    label.SetWrapWidth(60);
    label.SetCaption(QStringLiteral("Utilize o botão ao lado para ouvir o som selecionado."));
    // Once a wrap width is set, a new caption changes the height and no longer the width: the
    // sentence has to fold into three lines or more within 60 pixels.
    QCOMPARE(label.width(), 60);
    QVERIFY(label.height() >= 3 * label.fontMetrics().height());
}

void GuiComponentsTest::flatButtonClicksByMouseAndKeyboard() {
    platform::FlatButton button(QStringLiteral("Criar"), nullptr);
    button.resize(73, 25);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QCOMPARE(button.cursor().shape(), Qt::PointingHandCursor);
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton);
    button.setFocus();
    QTest::keyClick(&button, Qt::Key_Space);
    QTest::keyClick(&button, Qt::Key_Return);
    // One click comes from the mouse, one from Space and one from Return. The check polls because
    // a click made by key may be signalled after keyClick has returned.
    QTRY_COMPARE(clicks.count(), 3);
}

void GuiComponentsTest::drummerAnimationHas13FramesOf120Ms() {
    QImageReader reader(platform::pictures::Path(platform::pictures::kDrummer));
    QVERIFY(reader.supportsAnimation());
    QCOMPARE(reader.imageCount(), 13);
    QCOMPARE(reader.loopCount(), -1);  // forever
    QCOMPARE(reader.size(), QSize(113, 106));
    for (int i = 0; i < 13; ++i) {
        QVERIFY(!reader.read().isNull());
        // The delay belongs to the frame just read, so the read has to come first. Thirteen frames
        // of 120 ms make a round of 1560 ms.
        QCOMPARE(reader.nextImageDelay(), 120);
    }
}

void GuiComponentsTest::gifAnimatorStopsBackOnFrameZero() {
    platform::GifAnimator gif(nullptr);
    // The widget gets exactly the size of the picture, so that the grab at the end can be compared
    // with the frame pixel by pixel.
    gif.resize(113, 106);
    gif.SetFileName(platform::pictures::Path(platform::pictures::kDrummer));
    gif.show();
    QCOMPARE(gif.FrameCount(), 13);
    QCOMPARE(gif.CurrentFrame(), 0);
    QVERIFY(!gif.Animate());
    // The image is kept before the animation starts; it is the reference for what must be visible
    // again after stopping.
    const QImage restPose = gif.movie()->currentImage();

    gif.SetAnimate(true);
    QVERIFY(gif.Animate());
    // Waiting until the animation is past frame 1 makes sure that stopping really has to go back
    // and does not find frame 0 still in place.
    QTRY_VERIFY(gif.CurrentFrame() > 1);
    gif.SetAnimate(false);
    QVERIFY(!gif.Animate());
    QCOMPARE(gif.CurrentFrame(), 0);
    QCOMPARE(gif.movie()->currentImage(), restPose);
    // The first comparison covers the movie's state, this one what the widget paints. Images of
    // different formats never compare equal, so both are converted to the same one.
    QCOMPARE(gif.grab().toImage().convertToFormat(QImage::Format_RGB32),
             restPose.convertToFormat(QImage::Format_RGB32));
}

void GuiComponentsTest::gifAnimatorRejectsAFileThatIsNoAnimation() {
    QTemporaryFile notAnImage;
    QVERIFY(notAnImage.open());
    // The text begins with a genuine GIF signature, so looking at the first bytes is not enough to
    // reject it. Closing the file below writes the text out before the animator reads it; the file
    // itself stays until the object is destroyed.
    notAnImage.write("GIF89a but not really");
    notAnImage.close();
    platform::GifAnimator gif(nullptr);
    QVERIFY_THROWS_EXCEPTION(Exception, gif.SetFileName(notAnImage.fileName()));
    QVERIFY_THROWS_EXCEPTION(Exception, gif.SetFileName(QStringLiteral("/no/such/file.gif")));
    // After a failed load the animator is left without frames, so callers that catch the exception
    // find it empty.
    QCOMPARE(gif.FrameCount(), 0);
}

// The main window's layout built from every component; BATUKEY_GUI_GRAB=<file> saves a picture.
void GuiComponentsTest::sampleWindowPaintsEveryComponent() {
    FramedWindow w;
    QMenuBar* bar = w.frame->CreateMenuBar();
    QMenu* file = bar->addMenu(platform::PlainMenuText(QStringLiteral("   Arquivo   ")));
    file->addAction(QStringLiteral("Sair"));
    bar->addMenu(platform::PlainMenuText(QStringLiteral("   Opções   ")));
    bar->addMenu(platform::PlainMenuText(QStringLiteral("    Ajuda    ")));
    auto* logo = new QLabel(w.frame);
    logo->setPixmap(platform::pictures::Load(platform::pictures::kTitleLogo));
    logo->setGeometry(56, 74, 242, 48);
    auto* gif = new platform::GifAnimator(w.frame);
    gif->setGeometry(71, 131, 113, 106);
    gif->SetFileName(platform::pictures::Path(platform::pictures::kDrummer));
    auto* emblem = new QLabel(w.frame);
    emblem->setPixmap(platform::pictures::Load(platform::pictures::kSoundEmblem));
    emblem->setGeometry(190, 149, 85, 85);
    emblem->setCursor(Qt::PointingHandCursor);
    platform::SetHint(emblem,
                      QStringLiteral("Clique aqui para baixar o DirectX\r\ncaso necessário!"));
    auto* grey = new platform::FlatPanel(w.frame);
    grey->SetColor(QColor(106, 106, 106));
    grey->setGeometry(1, 275, 355, 15);
    auto* blue = new platform::FlatPanel(w.frame);
    blue->SetColor(QColor(45, 48, 196));
    blue->setGeometry(1, 268, 355, 7);
    // Children added to a window that is already visible stay hidden until shown. The search stops
    // at direct children: the menus belong to the bar, and showing them would open them as popups.
    for (QWidget* child : w.frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->show();

    const QImage shot = w.window.grab().toImage();
    // An unset variable and an empty one both give an empty path, and then no file is written. A
    // path that cannot be written fails the test.
    if (const QByteArray path = qgetenv("BATUKEY_GUI_GRAB"); !path.isEmpty()) {
        QVERIFY(shot.save(QString::fromLocal8Bit(path)));
    }
    QVERIFY(IsBlueGlass(shot.pixel(120, 4)));
    QVERIFY(IsBlueGlass(shot.pixel(kMainWindowSize.width() - 50, 24)));
    QCOMPARE(shot.pixel(0, 150), qRgb(0, 0, 0));                                     // the border
    QCOMPARE(shot.pixel(20, 150), qRgb(255, 255, 255));                              // the body
    QCOMPARE(shot.pixel(300, w.frame->TitleBarHeight() + 10), qRgb(255, 255, 255));  // menu bar
    // The points lie inside the two strips: grey covers rows 275 to 289 and blue rows 268 to 274.
    // Flat colours are compared exactly, unlike the glass above.
    QCOMPARE(shot.pixel(100, 280), qRgb(106, 106, 106));
    QCOMPARE(shot.pixel(100, 270), qRgb(45, 48, 196));

    ShowToolTip(emblem);
    QVERIFY(platform::HintStyle::Shown());
    QCOMPARE(platform::HintStyle::Shown()->Text(),
             QStringLiteral("Clique aqui para baixar o DirectX\ncaso necessário!"));
}

// The macro supplies main with an application object, which widgets need before they are created.
// The generated code is included after the class because it refers to its definition.
QTEST_MAIN(GuiComponentsTest)
#include "gui_components_test.moc"
