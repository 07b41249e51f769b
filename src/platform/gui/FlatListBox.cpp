#include "platform/gui/FlatListBox.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace platform {

FlatListBox::FlatListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::MultiSelection);
    setStyleSheet(QStringLiteral("FlatListBox { border: 1px solid rgb(106, 106, 106); }"));
}

void FlatListBox::FollowCurrentRow() {
    if (currentRow() >= 0) itemIndex_ = currentRow();
}

// The left button toggles; the right one takes the item under the pointer for its menu. The
// base class would move the current item and the selection on any button.
void FlatListBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) return TakeItemForMenu(event);
    if (event->button() != Qt::LeftButton) return event->accept();
    QListWidget::mousePressEvent(event);
    if (itemAt(event->position().toPoint())) FollowCurrentRow();
}

// As a desktop's lists do, so the menu acts on what was clicked: an item outside the selection
// becomes the only one selected, an item inside it keeps the selection as it is.
void FlatListBox::TakeItemForMenu(QMouseEvent* event) {
    event->accept();
    QListWidgetItem* item = itemAt(event->position().toPoint());
    if (!item) return;
    if (!item->isSelected()) {
        clearSelection();
        item->setSelected(true);
    }
    setCurrentItem(item, QItemSelectionModel::NoUpdate);
    FollowCurrentRow();
    emit Clicked();
}

void FlatListBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return event->accept();
    QListWidget::mouseReleaseEvent(event);
    emit Clicked();
}

// Dragging with the button held would sweep a selection over the items passed.
void FlatListBox::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
}

// Two quick clicks toggle the item twice, as two slower clicks would.
void FlatListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    QListWidgetItem* item = itemAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !item) return;
    item->setSelected(!item->isSelected());
    setCurrentItem(item, QItemSelectionModel::NoUpdate);
    FollowCurrentRow();
}

void FlatListBox::keyPressEvent(QKeyEvent* event) {
    QListWidget::keyPressEvent(event);
    FollowCurrentRow();
    emit Keyed();
}

// A multi-select list only moves its current item on a navigation key; a user without a mouse
// expects the item reached to be selected, as in any list.
QItemSelectionModel::SelectionFlags FlatListBox::selectionCommand(const QModelIndex& index,
                                                                  const QEvent* event) const {
    const bool navigates =
        event && event->type() == QEvent::KeyPress &&
        static_cast<const QKeyEvent*>(event)->key() != Qt::Key_Space &&
        !(static_cast<const QKeyEvent*>(event)->modifiers() & Qt::ControlModifier);
    if (!navigates) return QListWidget::selectionCommand(index, event);
    return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
}

void FlatListBox::contextMenuEvent(QContextMenuEvent* event) {
    if (!popupMenu_) return QListWidget::contextMenuEvent(event);
    popupMenu_->popup(event->globalPos());
}

}  // namespace platform
