#pragma once
// A flat panel: a coloured area with an optional edge and a centred caption. It is a
// container (controls placed on it use its top-left as origin) and reports clicks.

#include <QColor>
#include <QWidget>

namespace platform {

class FlatPanel : public QWidget {
    Q_OBJECT
  public:
    enum class Edge {
        None,               // colour only
        LoweredInnerBevel,  // a classic panel: a raised outer bevel with a lowered one inside
        Frame,              // a one-pixel line in the frame colour (silver unless set)
    };

    explicit FlatPanel(QWidget* parent);

    void SetColor(const QColor& color);
    QColor Color() const { return color_; }
    void SetTextColor(const QColor& color);
    QColor TextColor() const { return textColor_; }
    void SetFrameColor(const QColor& color);
    void SetEdge(Edge edge);
    Edge GetEdge() const { return edge_; }

    // Shown as plain text, centred, wrapped clear of the edges; disabled panels grey it.
    void SetCaption(const QString& caption);
    QString Caption() const { return caption_; }

  signals:
    // A left click released inside the enabled panel.
    void Clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void DrawEdge(QPainter& painter) const;
    static void DrawBevel(QPainter& painter, const QRect& box, const QColor& topLeft,
                          const QColor& bottomRight);

    QColor color_;
    QColor textColor_ = Qt::black;
    QColor frameColor_{192, 192, 192};
    Edge edge_ = Edge::None;
    QString caption_;
};

}  // namespace platform
