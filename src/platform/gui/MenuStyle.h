#pragma once
// The look of the skinned menus: white items with black text in the menu font, a grey side
// bar, the selected item grey with white text, items 21 pixels high, separators 5 pixels.
// Drawn by a proxy over Fusion so check marks, submenu arrows and shortcuts keep working.

#include <QProxyStyle>
#include <QString>

class QMenuBar;
class QStyleOptionMenuItem;
class QWidget;

namespace platform {

// Menu captions are shown as written: blanks stay and '&' is a character, not a mnemonic
// marker ("Rock & Roll" shows as such and defines no Alt shortcut).
QString PlainMenuText(const QString& caption);

class MenuStyle : public QProxyStyle {
    Q_OBJECT
  public:
    static constexpr int kItemHeight = 21;
    static constexpr int kSeparatorHeight = 5;
    static constexpr int kSideBarWidth = 26;
    static constexpr int kMenuBarHeight = 22;

    // Gives `menuOrMenuBar` and every submenu reachable from it, now or later, this look.
    static void Apply(QWidget* menuOrMenuBar);
    // The styled `bar` shows each title that brings no blanks of its own with as many on
    // either side as the design's titles bring ("   Arquivo   "), so titles read from a
    // language file, which loses the blanks around a value, do not run together. The titles'
    // texts stay as set.
    static void KeepTitlesApart(QMenuBar* bar);

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    MenuStyle();
    static MenuStyle& Shared();
    void Attach(QWidget* menuOrMenuBar);

    void DrawMenuItem(const QStyleOptionMenuItem& item, QPainter* painter) const;
    void DrawMenuBarItem(const QStyleOptionMenuItem& item, QPainter* painter,
                         const QWidget* bar) const;
};

}  // namespace platform
