// Progress bar class: a 32-bit range (0..100 at first), a position kept inside it, a step (10 at
// first). PBM_STEPIT past the end starts over from the beginning, as the control always has.
#include <QProgressBar>

#include "platform/win32ui/controls.h"
#include "platform/win32ui/message_numbers.h"

namespace kvn::win32ui::detail {
namespace {

class ProgressControl : public Control {
 public:
  ProgressControl(WindowRecord* /*record*/, QWidget* parent) {
    bar_ = new QProgressBar(parent);
    bar_->setTextVisible(false);
    show();
  }

  QWidget* widget() override { return bar_; }
  std::string text() const override { return {}; }
  void setText(const std::string& /*text*/) override {}

  std::optional<LRESULT> handle(UINT msg, WPARAM wParam, LPARAM lParam) override {
    int previous = position_;
    switch (msg) {
      case PBM_SETRANGE: {
        LRESULT old = static_cast<LRESULT>(
            MAKELONG(static_cast<unsigned>(low_), static_cast<unsigned>(high_)));
        setRange(LOWORD(static_cast<uintptr_t>(lParam)), HIWORD(static_cast<uintptr_t>(lParam)));
        return old;
      }
      case PBM_SETRANGE32: {
        LRESULT old = static_cast<LRESULT>(
            MAKELONG(static_cast<unsigned>(low_), static_cast<unsigned>(high_)));
        setRange(static_cast<int>(static_cast<intptr_t>(wParam)), static_cast<int>(lParam));
        return old;
      }
      case PBM_GETRANGE:
        if (lParam != 0) {
          *reinterpret_cast<PBRANGE*>(lParam) = PBRANGE{low_, high_};
        }
        return wParam != 0 ? low_ : high_;
      case PBM_SETPOS:
        setPosition(static_cast<int>(static_cast<intptr_t>(wParam)));
        return previous;
      case PBM_DELTAPOS:
        setPosition(position_ + static_cast<int>(static_cast<intptr_t>(wParam)));
        return previous;
      case PBM_SETSTEP: {
        int old = step_;
        step_ = static_cast<int>(static_cast<intptr_t>(wParam));
        return old;
      }
      case PBM_STEPIT: {
        long long next = static_cast<long long>(position_) + step_;
        long long span = static_cast<long long>(high_) - low_;
        if (span > 0 && next > high_) {
          next = low_ + (next - high_) % span;
        } else if (span > 0 && next < low_) {
          next = high_ - (low_ - next) % span;
        }
        setPosition(static_cast<int>(next));
        return previous;
      }
      case PBM_GETPOS:
        return position_;
      default:
        return std::nullopt;
    }
  }

 private:
  void setRange(int low, int high) {
    low_ = low;
    high_ = high;
    setPosition(position_);
  }

  void setPosition(int position) {
    position_ = high_ >= low_ ? std::clamp(position, low_, high_) : low_;
    show();
  }

  void show() {
    if (high_ > low_) {
      bar_->setRange(low_, high_);
      bar_->setValue(position_);
    } else {
      bar_->setRange(0, 1);  // an empty range shows an empty bar (Qt would show it busy)
      bar_->setValue(0);
    }
  }

  QProgressBar* bar_;
  int low_ = 0;
  int high_ = 100;
  int position_ = 0;
  int step_ = 10;
};

}  // namespace

std::unique_ptr<Control> makeProgressBar(WindowRecord* record, QWidget* parent) {
  return std::make_unique<ProgressControl>(record, parent);
}

}  // namespace kvn::win32ui::detail
