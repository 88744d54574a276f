// ComboBox class as a drop-down list: strings by index, the current selection, CBN_SELCHANGE
// when the user picks an entry (CB_SETCURSEL sends nothing). The template's height is that of
// the opened list; the closed box takes the height its font needs.
#include <QComboBox>
#include <QEvent>

#include "platform/win32ui/controls.h"
#include "platform/win32ui/message_numbers.h"

namespace kvn::win32ui::detail {
namespace {

class ComboBoxControl : public Control {
 public:
  ComboBoxControl(WindowRecord* record, QWidget* parent)
      : window_(record->handle), sorted_((record->style & CBS_SORT) != 0) {
    box_ = new QComboBox(parent);
    box_->setEditable(false);
    QObject::connect(box_, &QComboBox::activated, &context_,
                     [this](int) { notifyParentCommand(window_, CBN_SELCHANGE); });
    box_->installEventFilter(&sizer_);
  }

  QWidget* widget() override { return box_; }
  std::string text() const override { return box_->currentText().toStdString(); }
  void setText(const std::string& /*text*/) override {}

  std::optional<LRESULT> handle(UINT msg, WPARAM wParam, LPARAM lParam) override {
    int count = box_->count();
    int index = static_cast<int>(static_cast<intptr_t>(wParam));
    switch (msg) {
      case CB_ADDSTRING: {
        QString item = QString::fromUtf8(lParam != 0 ? reinterpret_cast<const char*>(lParam) : "");
        int at = count;
        if (sorted_) {
          at = 0;
          while (at < count &&
                 QString::compare(box_->itemText(at), item, Qt::CaseInsensitive) <= 0) {
            ++at;
          }
        }
        insert(at, item);
        return at;
      }
      case CB_INSERTSTRING: {
        if (index == -1) {
          index = count;
        }
        if (index < 0 || index > count) {
          return CB_ERR;
        }
        insert(index, QString::fromUtf8(lParam != 0 ? reinterpret_cast<const char*>(lParam) : ""));
        return index;
      }
      case CB_DELETESTRING:
        if (index < 0 || index >= count) {
          return CB_ERR;
        }
        box_->removeItem(index);
        return box_->count();
      case CB_RESETCONTENT:
        box_->clear();
        return 0;
      case CB_GETCOUNT:
        return count;
      case CB_SETCURSEL:
        if (index < 0 || index >= count) {
          box_->setCurrentIndex(-1);
          return CB_ERR;
        }
        box_->setCurrentIndex(index);
        return index;
      case CB_GETCURSEL:
        return box_->currentIndex() < 0 ? CB_ERR : box_->currentIndex();
      case CB_GETLBTEXTLEN:
        if (index < 0 || index >= count) {
          return CB_ERR;
        }
        return static_cast<LRESULT>(box_->itemText(index).toStdString().size());
      case CB_GETLBTEXT:
        if (index < 0 || index >= count || lParam == 0) {
          return CB_ERR;
        }
        {
          // The caller's buffer holds CB_GETLBTEXTLEN + 1 bytes, as the contract of the message.
          std::string item = box_->itemText(index).toStdString();
          return copyText(item, reinterpret_cast<char*>(lParam), item.size() + 1);
        }
      default:
        return std::nullopt;
    }
  }

 private:
  void insert(int at, const QString& item) {
    bool hadNone = box_->currentIndex() < 0;
    box_->insertItem(at, item);
    if (hadNone) {
      box_->setCurrentIndex(-1);  // a new entry is not selected by itself
    }
  }

  // Keeps the closed box at its natural height, below the template's top.
  class Sizer : public QObject {
   public:
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::Resize || event->type() == QEvent::Move) {
        auto* box = static_cast<QComboBox*>(watched);
        int natural = box->sizeHint().height();
        if (box->height() != natural) {
          box->resize(box->width(), natural);
        }
      }
      return false;
    }
  };

  HWND window_;
  bool sorted_;
  QComboBox* box_;
  Sizer sizer_;
  QObject context_;  // connections to the widget end with the control
};

}  // namespace

std::unique_ptr<Control> makeComboBox(WindowRecord* record, QWidget* parent) {
  return std::make_unique<ComboBoxControl>(record, parent);
}

}  // namespace kvn::win32ui::detail
