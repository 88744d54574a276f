// SysListView32 class in report mode: columns with a header, rows of text with a parameter,
// selection and focus states. The parent is told by WM_NOTIFY: LVN_ITEMCHANGED for every change
// of a row's selected or focused state (by the user or by LVM_SETITEMSTATE), NM_CLICK and
// NM_DBLCLK with the row under the mouse (-1 beside the rows), LVN_KEYDOWN before a key is
// handled.
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>

#include "platform/win32ui/controls.h"
#include "platform/win32ui/message_numbers.h"

namespace kvn::win32ui::detail {
namespace {

constexpr int kParamRole = Qt::UserRole + 1;

WORD virtualKeyOf(int key) {
  switch (key) {
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Down:
      return VK_DOWN;
    case Qt::Key_Left:
      return VK_LEFT;
    case Qt::Key_Right:
      return VK_RIGHT;
    case Qt::Key_Home:
      return VK_HOME;
    case Qt::Key_End:
      return VK_END;
    case Qt::Key_PageUp:
      return VK_PRIOR;
    case Qt::Key_PageDown:
      return VK_NEXT;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VK_RETURN;
    case Qt::Key_Space:
      return VK_SPACE;
    case Qt::Key_Escape:
      return VK_ESCAPE;
    default:
      if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) {
        return static_cast<WORD>(key);
      }
      return 0;
  }
}

class ListViewControl : public Control, public QObject {
 public:
  ListViewControl(WindowRecord* record, QWidget* parent) : window_(record->handle) {
    DWORD style = record->style;
    tree_ = new QTreeWidget(parent);
    tree_->setRootIsDecorated(false);
    tree_->setItemsExpandable(false);
    tree_->setUniformRowHeights(true);
    tree_->setAllColumnsShowFocus(true);
    tree_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree_->setSelectionMode((style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                    : QAbstractItemView::ExtendedSelection);
    tree_->setHeaderHidden((style & LVS_NOCOLUMNHEADER) != 0);
    tree_->header()->setSectionsClickable(false);
    tree_->header()->setStretchLastSection(false);
    tree_->header()->setSectionsMovable(false);
    tree_->setColumnCount(1);
    tree_->setHeaderLabels({QString()});
    if (style & LVS_SHOWSELALWAYS) {
      QPalette palette = tree_->palette();
      palette.setColor(QPalette::Inactive, QPalette::Highlight,
                       palette.color(QPalette::Active, QPalette::Highlight));
      palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                       palette.color(QPalette::Active, QPalette::HighlightedText));
      tree_->setPalette(palette);
    }
    tree_->installEventFilter(this);
    tree_->viewport()->installEventFilter(this);
    QObject::connect(tree_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                     [this](const QItemSelection& selected, const QItemSelection& deselected) {
                       for (const QModelIndex& index : deselected.indexes()) {
                         if (index.column() == 0) {
                           stateChanged(index.row(), LVIS_SELECTED, true);
                         }
                       }
                       for (const QModelIndex& index : selected.indexes()) {
                         if (index.column() == 0) {
                           stateChanged(index.row(), LVIS_SELECTED, false);
                         }
                       }
                     });
    QObject::connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
                     [this](const QModelIndex& current, const QModelIndex& previous) {
                       if (previous.isValid()) {
                         stateChanged(previous.row(), LVIS_FOCUSED, true);
                       }
                       if (current.isValid()) {
                         stateChanged(current.row(), LVIS_FOCUSED, false);
                       }
                     });
  }

  QWidget* widget() override { return tree_; }
  std::string text() const override { return {}; }
  void setText(const std::string& /*text*/) override {}

  std::optional<LRESULT> handle(UINT msg, WPARAM wParam, LPARAM lParam) override {
    int index = static_cast<int>(static_cast<intptr_t>(wParam));
    int count = tree_->topLevelItemCount();
    switch (msg) {
      case LVM_GETITEMCOUNT:
        return count;
      case LVM_INSERTCOLUMN:
        return insertColumn(index, reinterpret_cast<const LVCOLUMN*>(lParam));
      case LVM_SETCOLUMN:
        return setColumn(index, reinterpret_cast<const LVCOLUMN*>(lParam));
      case LVM_SETCOLUMNWIDTH:
        if (index < 0 || index >= columns()) {
          return FALSE;
        }
        tree_->header()->setStretchLastSection(false);
        if (lParam == LVSCW_AUTOSIZE_USEHEADER && index == columns() - 1) {
          tree_->header()->setStretchLastSection(true);  // the last column fills the list
        } else if (lParam < 0) {
          tree_->resizeColumnToContents(index);
        } else {
          tree_->setColumnWidth(index, static_cast<int>(lParam));
        }
        return TRUE;
      case LVM_GETCOLUMNWIDTH:
        return index >= 0 && index < columns() ? tree_->columnWidth(index) : 0;
      case LVM_INSERTITEM:
        return insertItem(reinterpret_cast<const LVITEM*>(lParam));
      case LVM_SETITEM:
        return setItem(reinterpret_cast<const LVITEM*>(lParam));
      case LVM_GETITEM:
        return getItem(reinterpret_cast<LVITEM*>(lParam));
      case LVM_SETITEMTEXT: {
        auto* item = reinterpret_cast<const LVITEM*>(lParam);
        if (item == nullptr || index < 0 || index >= count) {
          return FALSE;
        }
        LVITEM copy = *item;
        copy.iItem = index;
        copy.mask = LVIF_TEXT;
        return setItem(&copy);
      }
      case LVM_GETITEMTEXT: {
        auto* item = reinterpret_cast<LVITEM*>(lParam);
        if (item == nullptr || index < 0 || index >= count) {
          return 0;
        }
        return copyText(tree_->topLevelItem(index)->text(item->iSubItem).toStdString(),
                        item->pszText, static_cast<size_t>(std::max(item->cchTextMax, 0)));
      }
      case LVM_DELETEITEM:
        if (index < 0 || index >= count) {
          return FALSE;
        }
        delete tree_->takeTopLevelItem(index);
        return TRUE;
      case LVM_DELETEALLITEMS:
        tree_->clear();
        return TRUE;
      case LVM_GETNEXTITEM:
        return nextItem(index, static_cast<UINT>(lParam));
      case LVM_SETITEMSTATE:
        return setState(index, reinterpret_cast<const LVITEM*>(lParam));
      case LVM_GETITEMSTATE:
        return index >= 0 && index < count ? stateOf(index) & static_cast<UINT>(lParam) : 0;
      case LVM_ENSUREVISIBLE:
        if (index < 0 || index >= count) {
          return FALSE;
        }
        tree_->scrollToItem(tree_->topLevelItem(index));
        return TRUE;
      case LVM_GETSELECTEDCOUNT:
        return static_cast<LRESULT>(tree_->selectedItems().size());
      case LVM_HITTEST: {
        auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (info == nullptr) {
          return -1;
        }
        QPoint at = tree_->viewport()->mapFrom(tree_, QPoint(info->pt.x, info->pt.y));
        info->iItem = tree_->indexAt(at).isValid() ? tree_->indexAt(at).row() : -1;
        info->flags = info->iItem >= 0 ? LVHT_ONITEM : 0;
        return info->iItem;
      }
      case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        DWORD old = extendedStyle_;
        DWORD mask = wParam != 0 ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
        extendedStyle_ = (extendedStyle_ & ~mask) | (static_cast<DWORD>(lParam) & mask);
        return static_cast<LRESULT>(old);
      }
      default:
        return std::nullopt;
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == tree_ && event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      NMLVKEYDOWN notice;
      notice.hdr.code = LVN_KEYDOWN;
      notice.wVKey = virtualKeyOf(key->key());
      if (notice.wVKey != 0) {
        notifyParent(window_, &notice.hdr);
      }
      return false;
    }
    if (watched == tree_->viewport() && (event->type() == QEvent::MouseButtonRelease ||
                                         event->type() == QEvent::MouseButtonDblClick)) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) {
        return false;
      }
      bool release = event->type() == QEvent::MouseButtonRelease;
      if (release && afterDoubleClick_) {
        afterDoubleClick_ = false;  // the release that ends a double click is no click
        return false;
      }
      afterDoubleClick_ = !release;
      QPoint at = mouse->position().toPoint();
      QModelIndex index = tree_->indexAt(at);
      NMITEMACTIVATE notice;
      notice.hdr.code = event->type() == QEvent::MouseButtonRelease ? NM_CLICK : NM_DBLCLK;
      notice.iItem = index.isValid() ? index.row() : -1;
      notice.ptAction = POINT{at.x(), at.y()};
      if (index.isValid()) {
        notice.lParam = tree_->topLevelItem(index.row())->data(0, kParamRole).value<qlonglong>();
      }
      // Qt has already moved the selection on the press, as the control does before it tells.
      notifyParent(window_, &notice.hdr);
    }
    return false;
  }

 private:
  int columns() const { return columns_; }

  LRESULT insertColumn(int index, const LVCOLUMN* column) {
    if (column == nullptr) {
      return -1;
    }
    index = std::clamp(index, 0, columns_);
    QStringList labels;
    for (int i = 0; i < columns_; ++i) {
      labels << tree_->headerItem()->text(i);
    }
    labels.insert(index, (column->mask & LVCF_TEXT) && column->pszText != nullptr
                             ? QString::fromUtf8(column->pszText)
                             : QString());
    ++columns_;
    tree_->setColumnCount(columns_);
    tree_->setHeaderLabels(labels);
    if (column->mask & LVCF_WIDTH) {
      tree_->setColumnWidth(index, column->cx);
    }
    return index;
  }

  LRESULT setColumn(int index, const LVCOLUMN* column) {
    if (column == nullptr || index < 0 || index >= columns_) {
      return FALSE;
    }
    if ((column->mask & LVCF_TEXT) && column->pszText != nullptr) {
      tree_->headerItem()->setText(index, QString::fromUtf8(column->pszText));
    }
    if (column->mask & LVCF_WIDTH) {
      tree_->setColumnWidth(index, column->cx);
    }
    return TRUE;
  }

  LRESULT insertItem(const LVITEM* item) {
    if (item == nullptr || item->iSubItem != 0) {
      return -1;
    }
    int index = std::clamp(item->iItem, 0, tree_->topLevelItemCount());
    auto* row = new QTreeWidgetItem();
    if ((item->mask & LVIF_TEXT) && item->pszText != nullptr) {
      row->setText(0, QString::fromUtf8(item->pszText));
    }
    if (item->mask & LVIF_PARAM) {
      row->setData(0, kParamRole, static_cast<qlonglong>(item->lParam));
    }
    tree_->insertTopLevelItem(index, row);
    if (item->mask & LVIF_STATE) {
      LVITEM state = *item;
      setState(index, &state);
    }
    return index;
  }

  LRESULT setItem(const LVITEM* item) {
    if (item == nullptr || item->iItem < 0 || item->iItem >= tree_->topLevelItemCount()) {
      return FALSE;
    }
    QTreeWidgetItem* row = tree_->topLevelItem(item->iItem);
    if ((item->mask & LVIF_TEXT) && item->pszText != nullptr) {
      row->setText(item->iSubItem, QString::fromUtf8(item->pszText));
    }
    if (item->mask & LVIF_PARAM) {
      row->setData(0, kParamRole, static_cast<qlonglong>(item->lParam));
    }
    if (item->mask & LVIF_STATE) {
      setState(item->iItem, item);
    }
    return TRUE;
  }

  LRESULT getItem(LVITEM* item) {
    if (item == nullptr || item->iItem < 0 || item->iItem >= tree_->topLevelItemCount()) {
      return FALSE;
    }
    QTreeWidgetItem* row = tree_->topLevelItem(item->iItem);
    if (item->mask & LVIF_TEXT) {
      copyText(row->text(item->iSubItem).toStdString(), item->pszText,
               static_cast<size_t>(std::max(item->cchTextMax, 0)));
    }
    if (item->mask & LVIF_PARAM) {
      item->lParam = static_cast<LPARAM>(row->data(0, kParamRole).value<qlonglong>());
    }
    if (item->mask & LVIF_STATE) {
      item->state = stateOf(item->iItem) & item->stateMask;
    }
    return TRUE;
  }

  UINT stateOf(int row) const {
    UINT state = 0;
    QTreeWidgetItem* item = tree_->topLevelItem(row);
    if (item != nullptr && item->isSelected()) {
      state |= LVIS_SELECTED;
    }
    if (tree_->currentIndex().isValid() && tree_->currentIndex().row() == row) {
      state |= LVIS_FOCUSED;
    }
    return state;
  }

  LRESULT setState(int index, const LVITEM* item) {
    if (item == nullptr) {
      return FALSE;
    }
    int count = tree_->topLevelItemCount();
    if (index < -1 || index >= count) {
      return FALSE;
    }
    int first = index == -1 ? 0 : index;
    int last = index == -1 ? count - 1 : index;
    for (int row = first; row <= last; ++row) {
      QModelIndex at = tree_->model()->index(row, 0);
      if (item->stateMask & LVIS_FOCUSED) {
        if (item->state & LVIS_FOCUSED) {
          tree_->selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
        } else if (tree_->currentIndex().row() == row) {
          tree_->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        }
      }
      if (item->stateMask & LVIS_SELECTED) {
        auto how = (item->state & LVIS_SELECTED) ? QItemSelectionModel::Select
                                                 : QItemSelectionModel::Deselect;
        if ((item->state & LVIS_SELECTED) &&
            tree_->selectionMode() == QAbstractItemView::SingleSelection) {
          how = QItemSelectionModel::ClearAndSelect;
        }
        tree_->selectionModel()->select(at, how | QItemSelectionModel::Rows);
      }
    }
    return TRUE;
  }

  LRESULT nextItem(int start, UINT flags) const {
    int count = tree_->topLevelItemCount();
    for (int row = start + 1; row < count; ++row) {
      UINT state = stateOf(row);
      if ((flags & LVNI_FOCUSED) && !(state & LVIS_FOCUSED)) {
        continue;
      }
      if ((flags & LVNI_SELECTED) && !(state & LVIS_SELECTED)) {
        continue;
      }
      return row;
    }
    return -1;
  }

  // One row's state changed in `bit`; `wasSet` tells its old value.
  void stateChanged(int row, UINT bit, bool wasSet) {
    NMLISTVIEW notice;
    notice.hdr.code = LVN_ITEMCHANGED;
    notice.iItem = row;
    notice.uChanged = LVIF_STATE;
    UINT now = stateOf(row);
    notice.uNewState = now;
    notice.uOldState = wasSet ? (now | bit) : (now & ~bit);
    if (QTreeWidgetItem* item = tree_->topLevelItem(row); item != nullptr) {
      notice.lParam = static_cast<LPARAM>(item->data(0, kParamRole).value<qlonglong>());
    }
    notifyParent(window_, &notice.hdr);
  }

  HWND window_;
  QTreeWidget* tree_;
  int columns_ = 0;
  DWORD extendedStyle_ = 0;
  bool afterDoubleClick_ = false;
};

}  // namespace

std::unique_ptr<Control> makeListView(WindowRecord* record, QWidget* parent) {
  return std::make_unique<ListViewControl>(record, parent);
}

}  // namespace kvn::win32ui::detail
