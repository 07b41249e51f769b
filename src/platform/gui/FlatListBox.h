#pragma once
// A flat list box with the selection rules of a classic multi-select list: a left click
// toggles the clicked item and makes it the current item; a right click on an item makes it
// the current item, selected alone unless it was selected already, and opens the popup menu.
// From the keyboard, the arrows, Home, End and the page keys select the item they reach alone
// (with Ctrl they only move), and Space toggles the current item. The current position, as the
// owner reads it, starts at 0 and survives the list being emptied and refilled: it only moves
// when the user clicks an item or moves with the keyboard.

#include <QListWidget>

class QMenu;

namespace platform {

class FlatListBox : public QListWidget {
    Q_OBJECT
  public:
    explicit FlatListBox(QWidget* parent);

    // The item last clicked or reached by the keyboard; may lie past the last item.
    int ItemIndex() const { return itemIndex_; }

    void SetPopupMenu(QMenu* menu) { popupMenu_ = menu; }
    QMenu* PopupMenu() const { return popupMenu_; }

  signals:
    // A left click on the list, or a right click on an item, after the selection changed.
    void Clicked();
    // A key press on the list, after it moved the current item or changed the selection.
    void Keyed();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;

  private:
    void TakeItemForMenu(QMouseEvent* event);
    void FollowCurrentRow();

    int itemIndex_ = 0;
    QMenu* popupMenu_ = nullptr;
};

}  // namespace platform
