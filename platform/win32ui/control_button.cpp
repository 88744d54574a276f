// Button class: push buttons (default or not), check boxes, radio buttons, group boxes.
// Auto kinds change their own check on a click (an auto radio button also unchecks the rest of
// its group, and arrow keys move through the group choosing as they go); plain kinds leave the
// check to the program. Every click sends BN_CLICKED; BM_SETCHECK sends nothing.
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

#include "platform/win32ui/controls.h"
#include "platform/win32ui/message_numbers.h"

namespace kvn::win32ui::detail {
namespace {

class ButtonControl : public Control {
 public:
  ButtonControl(WindowRecord* record, QWidget* parent)
      : window_(record->handle), record_(record), kind_(record->style & BS_TYPEMASK) {
    switch (kind_) {
      case BS_CHECKBOX:
      case BS_AUTOCHECKBOX:
        button_ = new QCheckBox(parent);
        break;
      case BS_RADIOBUTTON:
      case BS_AUTORADIOBUTTON: {
        auto* radio = new QRadioButton(parent);
        radio->setAutoExclusive(false);
        button_ = radio;
        break;
      }
      case BS_GROUPBOX:
        group_ = new QGroupBox(parent);
        group_->setAttribute(Qt::WA_TransparentForMouseEvents);
        group_->setFocusPolicy(Qt::NoFocus);
        return;
      default: {
        auto* push = new QPushButton(parent);
        push->setAutoDefault(true);
        push->setDefault(kind_ == BS_DEFPUSHBUTTON);
        button_ = push;
        break;
      }
    }
    if (kind_ == BS_CHECKBOX || kind_ == BS_RADIOBUTTON || kind_ == BS_AUTOCHECKBOX ||
        kind_ == BS_AUTORADIOBUTTON) {
      button_->setCheckable(true);
    }
    QObject::connect(button_, &QAbstractButton::clicked, &context_, [this] { onClicked(); });
    if (kind_ == BS_AUTORADIOBUTTON) {
      arrows_.window = window_;
      button_->installEventFilter(&arrows_);
    }
  }

  QWidget* widget() override {
    return group_ != nullptr ? static_cast<QWidget*>(group_) : static_cast<QWidget*>(button_);
  }

  std::string text() const override { return text_; }

  void setText(const std::string& text) override {
    text_ = text;
    if (group_ != nullptr) {
      group_->setTitle(QString::fromStdString(text));
    } else {
      button_->setText(QString::fromStdString(text));
    }
  }

  std::optional<LRESULT> handle(UINT msg, WPARAM wParam, LPARAM /*lParam*/) override {
    if (button_ == nullptr) {
      return std::nullopt;
    }
    switch (msg) {
      case BM_GETCHECK:
        return checked_ ? BST_CHECKED : BST_UNCHECKED;
      case BM_SETCHECK:
        setChecked(wParam == BST_CHECKED);
        return 0;
      case BM_GETSTATE:
        return (checked_ ? 1 : 0) | (button_->isDown() ? 4 : 0) | (button_->hasFocus() ? 8 : 0);
      case BM_CLICK:
        button_->click();  // a disabled button ignores it
        return 0;
      case BM_SETSTYLE:
        if (auto* push = qobject_cast<QPushButton*>(button_); push != nullptr) {
          DWORD kind = static_cast<DWORD>(wParam) & BS_TYPEMASK;
          if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON) {
            kind_ = kind;
            record_->style = (record_->style & ~BS_TYPEMASK) | kind;
            push->setDefault(kind == BS_DEFPUSHBUTTON);
          }
        }
        return 0;
      default:
        return std::nullopt;
    }
  }

 private:
  // Connections to the widget end with the control (the widget may outlive it a moment).
  QObject context_;
  void setChecked(bool checked) {
    checked_ = checked;
    button_->setChecked(checked);
  }

  void onClicked() {
    switch (kind_) {
      case BS_AUTOCHECKBOX:
        checked_ = button_->isChecked();
        break;
      case BS_AUTORADIOBUTTON:
        for (HWND other : radioGroupOf(window_)) {
          if (other != window_) {
            if (WindowRecord* r = recordOf(other); r != nullptr && r->control) {
              r->control->handle(BM_SETCHECK, BST_UNCHECKED, 0);
            }
          }
        }
        setChecked(true);
        break;
      case BS_CHECKBOX:
      case BS_RADIOBUTTON:
        setChecked(checked_);  // the program decides
        break;
      default:
        break;
    }
    notifyParentCommand(window_, BN_CLICKED);
  }

  // Arrow keys on an auto radio button move to the next (or previous) button of its group,
  // round at the ends, and choose it.
  class GroupArrows : public QObject {
   public:
    HWND window = nullptr;
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
      if (event->type() != QEvent::KeyPress) {
        return false;
      }
      int key = static_cast<QKeyEvent*>(event)->key();
      int step = key == Qt::Key_Down || key == Qt::Key_Right ? 1
                 : key == Qt::Key_Up || key == Qt::Key_Left  ? -1
                                                             : 0;
      std::vector<HWND> group = radioGroupOf(window);
      auto at = std::find(group.begin(), group.end(), window);
      if (step == 0 || group.size() < 2 || at == group.end()) {
        return false;
      }
      size_t count = group.size();
      size_t index = static_cast<size_t>(at - group.begin());
      for (size_t tried = 1; tried < count; ++tried) {
        size_t next = step > 0 ? (index + tried) % count : (index + count - tried) % count;
        WindowRecord* target = recordOf(group[next]);
        if (target != nullptr && target->widget && target->widget->isEnabled() &&
            target->widget->isVisible()) {
          target->widget->setFocus(Qt::TabFocusReason);
          if (auto* radio = qobject_cast<QAbstractButton*>(target->widget.data())) {
            radio->click();
          }
          return true;
        }
      }
      return true;
    }
  };

  HWND window_;
  WindowRecord* record_;
  DWORD kind_;
  QAbstractButton* button_ = nullptr;
  QGroupBox* group_ = nullptr;
  bool checked_ = false;
  GroupArrows arrows_;
  std::string text_;
};

}  // namespace

std::unique_ptr<Control> makeButton(WindowRecord* record, QWidget* parent) {
  return std::make_unique<ButtonControl>(record, parent);
}

}  // namespace kvn::win32ui::detail
