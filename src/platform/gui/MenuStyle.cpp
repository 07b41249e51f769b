/*
 * Paints menus and menu bars through one style object shared by them all. Apply attaches it to a
 * menu or bar and walks down the submenus; the same object then filters their events to catch
 * submenus that come later. Qt asks sizeFromContents how large an item is and drawControl to paint
 * it, so both have to agree on gaps, caption and bar title. Elements not handled here go on to
 * Fusion.
 */
#include "platform/gui/MenuStyle.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

namespace platform {

namespace {

const QColor kGrey(106, 106, 106);
const QColor kDisabledOnWhite(160, 160, 160);
const QColor kDisabledOnGrey(190, 190, 190);
constexpr int kTextGap = 8;         // between the side bar and the caption
constexpr int kRightGap = 22;       // room for a submenu arrow
constexpr int kShortcutGap = 16;    // between a caption and its shortcut text
constexpr int kBarItemPadding = 2;
// The blanks the design's menu bar titles bring ("   Arquivo   ").
const QString kBarTitleMargin = QStringLiteral("   ");
// Kept as a dynamic property on the bar, because the style is shared and holds no state for a
// single bar.
const char* const kTitlesApartProperty = "batukeyTitlesApart";
constexpr int kMarkSize = 16;       // check mark or icon in the side bar

// The text as drawn: "&&" becomes "&", a lone '&' disappears.
QString VisibleText(const QString& text) {
    QString visible;
    visible.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skips the '&' and keeps whatever follows: "&File" gives "File" and "A&&B" gives "A&B". A
        // '&' at the very end has no follower and stays.
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        visible += text[i];
    }
    return visible;
}

// A menu bar title as shown. In a bar that keeps its titles apart, a title that brings no
// blanks of its own gets the design's.
QString BarTitle(const QString& text, const QWidget* bar) {
    // A blank at either end counts as the title's own spacing, so " Arquivo" is left as it is.
    const bool bare = !text.isEmpty() && !text.front().isSpace() && !text.back().isSpace();
    if (!bare || bar == nullptr || !bar->property(kTitlesApartProperty).toBool()) return text;
    return kBarTitleMargin + text + kBarTitleMargin;
}

// A current menu item carries State_Selected, a pressed or open bar title State_Sunken. A disabled
// item is not highlighted even when it is current.
bool IsSelected(const QStyleOption& option) {
    return (option.state & QStyle::State_Enabled) &&
           (option.state & (QStyle::State_Selected | QStyle::State_Sunken));
}

QColor TextColor(const QStyleOption& option, bool onGrey) {
    if (!(option.state & QStyle::State_Enabled)) return onGrey ? kDisabledOnGrey : kDisabledOnWhite;
    return onGrey ? Qt::white : Qt::black;
}

void DrawTick(const QRect& box, const QColor& color, QPainter* painter) {
    QPainterPath tick;
    // In a 16 pixel box at 0,0 the stroke runs from (3.5, 7.5) down to (6.5, 10.5) and up to
    // (11.5, 4.5).
    tick.moveTo(box.left() + 3.5, box.center().y() + 0.5);
    tick.lineTo(box.left() + 6.5, box.center().y() + 3.5);
    tick.lineTo(box.right() - 3.5, box.top() + 4.5);
    painter->setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(tick);
}

void DrawRadioDot(const QRect& box, const QColor& color, QPainter* painter) {
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    painter->drawEllipse(QRectF(box).center(), 3.5, 3.5);
}

void DrawSubmenuArrow(const QRect& itemRect, const QColor& color, QPainter* painter) {
    const QPointF tip(itemRect.right() - 8.5, itemRect.center().y() + 0.5);
    const QPointF arrow[] = {tip + QPointF(-4, -4), tip, tip + QPointF(-4, 4)};
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    painter->drawPolygon(arrow, 3);
}

}  // namespace

// "Rock & Roll" becomes "Rock && Roll", which drawing turns back into one '&'. Apply it once to a
// caption; a second pass would double the marks again.
QString PlainMenuText(const QString& caption) {
    QString text = caption;
    return text.replace(u'&', QStringLiteral("&&"));
}

MenuStyle::MenuStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {
    setParent(qApp);  // lives as long as the application, like the menus it draws
}

MenuStyle& MenuStyle::Shared() {
    // Made with new because the application, as its parent, deletes it. The QApplication must
    // exist before the first call, and the pointer must not be used after it is gone.
    static MenuStyle* style = new MenuStyle;
    return *style;
}

void MenuStyle::Apply(QWidget* menuOrMenuBar) {
    Shared().Attach(menuOrMenuBar);
}

void MenuStyle::KeepTitlesApart(QMenuBar* bar) {
    bar->setProperty(kTitlesApartProperty, true);
    // The added blanks widen the titles, so the bar needs a new layout as well as a repaint.
    bar->updateGeometry();
    bar->update();
}

void MenuStyle::Attach(QWidget* menuOrMenuBar) {
    // Keeps a menu from being styled and filtered twice when its action changes again. It also
    // ends the walk here; submenus added to a styled menu since then reach Attach through
    // eventFilter.
    if (menuOrMenuBar->style() == this) return;
    menuOrMenuBar->setStyle(this);
    menuOrMenuBar->installEventFilter(this);
    // A native menu bar is drawn by the platform and would bypass this style.
    if (auto* bar = qobject_cast<QMenuBar*>(menuOrMenuBar)) bar->setNativeMenuBar(false);
    for (QAction* action : menuOrMenuBar->actions()) {
        if (QMenu* submenu = action->menu<QMenu*>()) Attach(submenu);
    }
}

// Every submenu hangs on an action of its parent: catching added and changed actions styles
// submenus that are built after Apply.
bool MenuStyle::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionChanged) {
        if (QMenu* submenu = static_cast<QActionEvent*>(event)->action()->menu<QMenu*>()) {
            Attach(submenu);
        }
    }
    // The event is only observed, so the menu still handles its own action changes.
    return QObject::eventFilter(watched, event);
}

int MenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                           const QWidget* widget) const {
    switch (metric) {
        // One pixel leaves room for the outline that PE_FrameMenu draws; the zeros below let items
        // fill the panel edge to edge, so the side bar has no gaps.
        case PM_MenuPanelWidth:
            return 1;
        case PM_MenuHMargin:
        case PM_MenuVMargin:
        case PM_MenuBarPanelWidth:
        case PM_MenuBarVMargin:
        case PM_MenuBarHMargin:
        case PM_MenuBarItemSpacing:
            return 0;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

// The menu bar never takes the keyboard: no highlighted bar holding the keys after Escape
// closed a menu or after a tapped Alt, since every key of the window is a drum key. An open
// menu still takes the keys it needs.
int MenuStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                         QStyleHintReturn* returnData) const {
    if (hint == SH_MenuBar_AltKeyNavigation) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QSize MenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                  const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (!item) return QProxyStyle::sizeFromContents(type, option, size, widget);
    const QFontMetrics metrics(item->font);
    if (type == CT_MenuItem) {
        if (item->menuItemType == QStyleOptionMenuItem::Separator) {
            return QSize(kSideBarWidth, kSeparatorHeight);
        }
        // The text holds caption and shortcut parted by a tab. QMenu adds the width of the
        // shortcut column itself, so only the gap before it is counted: a 60 pixel caption gives
        // 26 + 8 + 60 + 16 + 22 = 132.
        const QString caption = VisibleText(item->text.section(u'\t', 0, 0));
        const int shortcut = item->reservedShortcutWidth > 0 ? kShortcutGap : 0;
        return QSize(
            kSideBarWidth + kTextGap + metrics.horizontalAdvance(caption) + shortcut + kRightGap,
            kItemHeight);
    }
    if (type == CT_MenuBarItem) {
        // Measures the title with its added blanks, as DrawMenuBarItem draws it; otherwise the
        // widened title would be cut off.
        return QSize(metrics.horizontalAdvance(VisibleText(BarTitle(item->text, widget))) +
                         2 * kBarItemPadding,
                     kMenuBarHeight);
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

void MenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    switch (element) {
        case CE_MenuItem:
            if (item) return DrawMenuItem(*item, painter);
            break;
        case CE_MenuBarItem:
            if (item) return DrawMenuBarItem(*item, painter, widget);
            break;
        case CE_MenuEmptyArea:
            painter->fillRect(option->rect, Qt::white);
            // Moves the right edge so that just the side bar's width remains: for a width of 200
            // it shifts by 26 - 200 = -174.
            painter->fillRect(option->rect.adjusted(0, 0, kSideBarWidth - option->rect.width(), 0),
                              kGrey);
            return;
        case CE_MenuBarEmptyArea:
            painter->fillRect(option->rect, Qt::white);
            return;
        default:
            break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void MenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                              QPainter* painter, const QWidget* widget) const {
    switch (element) {
        case PE_PanelMenu:
        case PE_PanelMenuBar:
            painter->fillRect(option->rect, Qt::white);
            return;
        case PE_FrameMenu:
            painter->setPen(kGrey);
            // Without a brush only the outline is drawn, so a brush left in the painter can't fill
            // over the items.
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
            return;
        default:
            QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void MenuStyle::DrawMenuItem(const QStyleOptionMenuItem& item, QPainter* painter) const {
    const QRect& rect = item.rect;
    const bool selected = IsSelected(item);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillRect(rect, selected ? kGrey : QColor(Qt::white));
    const QRect sideBar(rect.left(), rect.top(), kSideBarWidth, rect.height());
    painter->fillRect(sideBar, kGrey);

    if (item.menuItemType == QStyleOptionMenuItem::Separator) {
        const int y = rect.center().y();
        painter->setPen(kGrey);
        painter->drawLine(sideBar.right() + kTextGap / 2, y, rect.right() - 4, y);
        // This early return needs its own restore to match the save above.
        painter->restore();
        return;
    }

    // center() rounds down, and the + 1 makes up for it: in a bar 26 wide starting at 0 the mark
    // begins at 12 - 8 + 1 = 5, leaving 5 pixels on either side.
    const QRect markBox(sideBar.center().x() - kMarkSize / 2 + 1,
                        sideBar.center().y() - kMarkSize / 2 + 1, kMarkSize, kMarkSize);
    // The mark lies on the grey side bar whether or not the item is selected, unlike the caption,
    // whose background changes.
    const QColor markColor = TextColor(item, true);
    // A checked item shows its mark in place of its icon, as both use the same box.
    if (item.checked && item.checkType == QStyleOptionMenuItem::Exclusive) {
        DrawRadioDot(markBox, markColor, painter);
    } else if (item.checked && item.checkType == QStyleOptionMenuItem::NonExclusive) {
        DrawTick(markBox, markColor, painter);
    } else if (!item.icon.isNull()) {
        item.icon.paint(painter, markBox, Qt::AlignCenter,
                        (item.state & State_Enabled) ? QIcon::Normal : QIcon::Disabled);
    }

    const QColor textColor = TextColor(item, selected);
    painter->setPen(textColor);
    painter->setFont(item.font);
    const QRect textRect = rect.adjusted(kSideBarWidth + kTextGap, 0, -kRightGap, 0);
    // TextHideMnemonic drops the '&' markers while drawing, in line with the width measured
    // through VisibleText.
    const int flags = Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextHideMnemonic;
    painter->drawText(textRect, flags | Qt::AlignLeft, item.text.section(u'\t', 0, 0));
    const QString shortcut = item.text.section(u'\t', 1);
    if (!shortcut.isEmpty()) painter->drawText(textRect, flags | Qt::AlignRight, shortcut);
    if (item.menuItemType == QStyleOptionMenuItem::SubMenu) {
        DrawSubmenuArrow(rect, textColor, painter);
    }
    painter->restore();
}

void MenuStyle::DrawMenuBarItem(const QStyleOptionMenuItem& item, QPainter* painter,
                                const QWidget* bar) const {
    const bool selected = IsSelected(item);
    painter->save();
    painter->fillRect(item.rect, selected ? kGrey : QColor(Qt::white));
    painter->setPen(TextColor(item, selected));
    painter->setFont(item.font);
    // Only the left padding is applied here; the item's width already includes the right one.
    painter->drawText(item.rect.adjusted(kBarItemPadding, 0, 0, 0),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextHideMnemonic,
                      BarTitle(item.text, bar));
    painter->restore();
}

}  // namespace platform
