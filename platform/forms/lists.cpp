#include "platform/forms/lists.h"

#include <QApplication>
#include <algorithm>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QResizeEvent>
#include <QScrollBar>

#include "platform/forms/detail/widgets.h"

namespace kvn::forms {
namespace {

void setListColours(QWidget& view, Colour back, Colour fore) {
  QPalette palette = view.palette();
  palette.setColor(QPalette::Base, toQColor(back));
  palette.setColor(QPalette::Text, toQColor(fore));
  view.setPalette(palette);
}

// A list whose rows are chosen with the left button only: a right or middle press reaches the
// handlers but leaves the selection alone (the playlist's menu acts on the rows chosen before).
class ListView : public detail::Hooked<QListWidget> {
 public:
  using Hooked<QListWidget>::Hooked;

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) {
      Hooked<QListWidget>::mousePressEvent(e);
    } else if (sink()) {
      sink()->mousePressed(*this, *e);
    }
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (e->buttons() & ~Qt::LeftButton) {
      if (sink()) {
        sink()->mouseMoved(*this, *e);
      }
      return;
    }
    Hooked<QListWidget>::mouseMoveEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) {
      Hooked<QListWidget>::mouseReleaseEvent(e);
    } else if (sink()) {
      sink()->mouseReleased(*this, *e);
    }
  }
};

}  // namespace

// ---- ListBox

ListBox::ListBox(Host host, std::string name, int index, int multiSelect)
    : Control(host, std::move(name), index), multiSelect_(multiSelect) {
  view_ = new ListView(this, host.surface());
  view_->viewport()->setMouseTracking(true);
  view_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view_->setUniformItemSizes(true);
  switch (multiSelect) {
    case 1:
      view_->setSelectionMode(QAbstractItemView::MultiSelection);
      break;
    case 2:
      view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
      break;
    default:
      view_->setSelectionMode(QAbstractItemView::SingleSelection);
      break;
  }
  QObject::connect(view_, &QListWidget::currentRowChanged, view_, [this] { fireClickEvent(); });
  QObject::connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, view_, [this] {
    if (Scroll) {
      Scroll();
    }
  });
  attach(view_);
  applyColours();
}

void ListBox::AddItem(const std::string& item, int index) {
  const int count = view_->count();
  const int row = (index < 0 || index > count) ? count : index;
  view_->insertItem(row, QString::fromStdString(item));
  newIndex_ = row;
}

void ListBox::RemoveItem(int index) {
  if (index < 0 || index >= view_->count()) {
    return;
  }
  delete view_->takeItem(index);
}

void ListBox::Clear() {
  view_->clear();
}

int ListBox::ListCount() const {
  return view_->count();
}

std::string ListBox::List(int index) const {
  const QListWidgetItem* item = view_->item(index);
  return item ? item->text().toStdString() : std::string();
}

void ListBox::setList(int index, const std::string& text) {
  if (QListWidgetItem* item = view_->item(index)) {
    item->setText(QString::fromStdString(text));
  }
}

int ListBox::ListIndex() const {
  return view_->currentRow();
}

void ListBox::setListIndex(int index) {
  if (index < 0 || index >= view_->count()) {
    view_->setCurrentRow(-1);
    if (multiSelect_ == 0) {
      view_->clearSelection();
    }
    return;
  }
  if (multiSelect_ == 0) {
    view_->setCurrentRow(index);
  } else {
    // In a multi-select list the current row moves without changing the selection.
    view_->setCurrentRow(index, QItemSelectionModel::NoUpdate);
  }
}

bool ListBox::Selected(int index) const {
  const QListWidgetItem* item = view_->item(index);
  return item && item->isSelected();
}

void ListBox::setSelected(int index, bool selected) {
  QListWidgetItem* item = view_->item(index);
  if (!item) {
    return;
  }
  if (multiSelect_ == 0) {
    if (selected) {
      view_->setCurrentRow(index);
    } else if (item->isSelected()) {
      item->setSelected(false);
    }
    return;
  }
  item->setSelected(selected);
}

int ListBox::SelCount() const {
  return static_cast<int>(view_->selectedItems().size());
}

// A list that is not on the screen has no scroll range yet: its top row is kept and applied
// when the list is laid out on showing.
int ListBox::TopIndex() const {
  if (!view_->isVisible() && pendingTop_ >= 0) {
    return std::min(pendingTop_, std::max(0, view_->count() - 1));
  }
  return view_->verticalScrollBar()->value();
}

void ListBox::setTopIndex(int index) {
  if (!view_->isVisible()) {
    pendingTop_ = std::max(0, index);
  }
  view_->verticalScrollBar()->setValue(index);
}

void ListBox::resized() {
  if (pendingTop_ >= 0 && view_->isVisible()) {
    view_->doItemsLayout();
    view_->verticalScrollBar()->setValue(pendingTop_);
    pendingTop_ = -1;
  }
}

std::string ListBox::Text() const {
  return List(ListIndex());
}

void ListBox::applyColours() {
  setListColours(*view_, back_, fore_);
}
void ListBox::setForeColor(Colour colour) {
  fore_ = colour;
  applyColours();
}
void ListBox::setBackColor(Colour colour) {
  back_ = colour;
  applyColours();
}

// ---- ComboBox

ComboBox::ComboBox(Host host, std::string name, int index, int style)
    : Control(host, std::move(name), index), style_(style) {
  view_ = new detail::Hooked<QComboBox>(this, host.surface());
  view_->setEditable(style == vbComboDropdown);
  view_->setInsertPolicy(QComboBox::NoInsert);
  QObject::connect(view_, &QComboBox::currentIndexChanged, view_, [this] { fireClickEvent(); });
  if (QLineEdit* edit = view_->lineEdit()) {
    QObject::connect(edit, &QLineEdit::textEdited, view_, [this] {
      if (Change) {
        Change();
      }
    });
  }
  attach(view_);
  applyColours();
}

void ComboBox::AddItem(const std::string& item, int index) {
  const int count = view_->count();
  const int row = (index < 0 || index > count) ? count : index;
  const QString text = view_->isEditable() ? view_->currentText() : QString();
  view_->blockSignals(true);
  view_->insertItem(row, QString::fromStdString(item));
  if (view_->count() == 1) {
    view_->setCurrentIndex(-1);  // adding rows chooses none of them
    if (view_->isEditable()) {
      view_->setEditText(text);
    }
  }
  view_->blockSignals(false);
}

void ComboBox::RemoveItem(int index) {
  if (index >= 0 && index < view_->count()) {
    view_->removeItem(index);
  }
}

void ComboBox::Clear() {
  view_->clear();
}

int ComboBox::ListCount() const {
  return view_->count();
}

std::string ComboBox::List(int index) const {
  return index >= 0 && index < view_->count() ? view_->itemText(index).toStdString()
                                              : std::string();
}

int ComboBox::ListIndex() const {
  return view_->currentIndex();
}

void ComboBox::setListIndex(int index) {
  view_->setCurrentIndex(index >= 0 && index < view_->count() ? index : -1);
}

std::string ComboBox::Text() const {
  return view_->currentText().toStdString();
}

void ComboBox::setText(const std::string& text) {
  const QString value = QString::fromStdString(text);
  if (view_->isEditable()) {
    view_->setEditText(value);
    return;
  }
  const int row = view_->findText(value);
  if (row >= 0) {
    view_->setCurrentIndex(row);
  }
}

void ComboBox::applyColours() {
  QPalette palette = view_->palette();
  palette.setColor(QPalette::Base, toQColor(back_));
  palette.setColor(QPalette::Button, toQColor(back_));
  palette.setColor(QPalette::Text, toQColor(fore_));
  palette.setColor(QPalette::ButtonText, toQColor(fore_));
  view_->setPalette(palette);
}
void ComboBox::setBackColor(Colour colour) {
  back_ = colour;
  applyColours();
}
void ComboBox::setForeColor(Colour colour) {
  fore_ = colour;
  applyColours();
}

}  // namespace kvn::forms
