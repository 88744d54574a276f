#include "player/wizard/row_list_box.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include "platform/forms/units.h"

namespace kvn::player {

namespace {
int buttonsOf(Qt::MouseButtons buttons) {
  int result = 0;
  if (buttons & Qt::LeftButton) {
    result |= forms::vbLeftButton;
  }
  if (buttons & Qt::RightButton) {
    result |= forms::vbRightButton;
  }
  if (buttons & Qt::MiddleButton) {
    result |= forms::vbMiddleButton;
  }
  return result;
}
}  // namespace

int RowListBox::ListIndex() const {
  const int row = currentRow();
  if (row < 0 || row >= count() || !item(row)->isSelected()) {
    return -1;
  }
  return row;
}

void RowListBox::setListIndex(int index) {
  if (index < 0 || index >= count()) {
    clearSelection();
    setCurrentRow(-1);
    return;
  }
  setCurrentRow(index);
  item(index)->setSelected(true);
}

int RowListBox::TopIndex() const {
  return verticalScrollBar()->value();
}

void RowListBox::setTopIndex(int index) {
  verticalScrollBar()->setValue(index);
}

void RowListBox::mousePressEvent(QMouseEvent* event) {
  const int buttons = buttonsOf(event->button());
  // A press below the last row keeps the selection, as a list box of rows does.
  if (!indexAt(event->position().toPoint()).isValid()) {
    event->accept();
  } else {
    QListWidget::mousePressEvent(event);
  }
  emit MouseDown(buttons);
}

void RowListBox::mouseMoveEvent(QMouseEvent* event) {
  QListWidget::mouseMoveEvent(event);
  emit MouseMove(buttonsOf(event->buttons()));
}

void RowListBox::keyPressEvent(QKeyEvent* event) {
  emit KeyDown(event->key());
  QListWidget::keyPressEvent(event);
}

}  // namespace kvn::player
