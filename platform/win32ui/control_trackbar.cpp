// Track bar class: a range (0..100 at first) and a position. The user's moves reach the parent
// as WM_HSCROLL (WM_VSCROLL for TBS_VERT): TB_THUMBTRACK with the position while the thumb is
// dragged, TB_THUMBPOSITION and TB_ENDTRACK when it is let go, and TB_LINE* / TB_PAGE* /
// TB_TOP / TB_BOTTOM followed by TB_ENDTRACK for keys and clicks beside the thumb. TBM_SETPOS
// sends nothing.
#include <QSlider>

#include "platform/win32ui/controls.h"
#include "platform/win32ui/message_numbers.h"

namespace kvn::win32ui::detail {
namespace {

class TrackBarControl : public Control {
 public:
  TrackBarControl(WindowRecord* record, QWidget* parent)
      : window_(record->handle), vertical_((record->style & TBS_VERT) != 0) {
    slider_ = new QSlider(vertical_ ? Qt::Vertical : Qt::Horizontal, parent);
    slider_->setInvertedAppearance(vertical_);  // the low end is at the top
    slider_->setRange(0, 100);
    slider_->setSingleStep(1);
    DWORD style = record->style;
    autoTicks_ = (style & TBS_AUTOTICKS) != 0;
    if (style & TBS_NOTICKS) {
      slider_->setTickPosition(QSlider::NoTicks);
    } else if (style & TBS_BOTH) {
      slider_->setTickPosition(QSlider::TicksBothSides);
    } else if (style & TBS_TOP) {
      slider_->setTickPosition(QSlider::TicksAbove);
    } else {
      slider_->setTickPosition(QSlider::TicksBelow);
    }
    updateSteps();
    QObject::connect(slider_, &QAbstractSlider::actionTriggered, &context_,
                     [this](int action) { pendingAction_ = action; });
    QObject::connect(slider_, &QAbstractSlider::valueChanged, &context_,
                     [this](int value) { moved(value); });
    QObject::connect(slider_, &QAbstractSlider::sliderReleased, &context_, [this] {
      notify(TB_THUMBPOSITION, slider_->value());
      notify(TB_ENDTRACK, 0);
    });
  }

  QWidget* widget() override { return slider_; }
  std::string text() const override { return {}; }
  void setText(const std::string& /*text*/) override {}

  std::optional<LRESULT> handle(UINT msg, WPARAM wParam, LPARAM lParam) override {
    int low = static_cast<int>(lParam);
    switch (msg) {
      case TBM_GETPOS:
        return slider_->value();
      case TBM_GETRANGEMIN:
        return slider_->minimum();
      case TBM_GETRANGEMAX:
        return slider_->maximum();
      case TBM_SETPOS:
        quietly([&] { slider_->setValue(low); });
        return 0;
      case TBM_SETRANGE:
        quietly([&] {
          slider_->setRange(LOWORD(static_cast<uintptr_t>(lParam)),
                            HIWORD(static_cast<uintptr_t>(lParam)));
        });
        updateSteps();
        return 0;
      case TBM_SETRANGEMIN:
        quietly([&] { slider_->setMinimum(low); });
        updateSteps();
        return 0;
      case TBM_SETRANGEMAX:
        quietly([&] { slider_->setMaximum(low); });
        updateSteps();
        return 0;
      case TBM_SETTICFREQ:
        tickFrequency_ = std::max(static_cast<int>(static_cast<intptr_t>(wParam)), 1);
        updateSteps();
        return 0;
      case TBM_SETPAGESIZE: {
        int old = slider_->pageStep();
        pageSize_ = low;
        slider_->setPageStep(std::max(low, 1));
        return old;
      }
      case TBM_SETLINESIZE: {
        int old = slider_->singleStep();
        slider_->setSingleStep(std::max(low, 1));
        return old;
      }
      default:
        return std::nullopt;
    }
  }

 private:
  // Connections to the widget end with the control (the widget may outlive it a moment).
  QObject context_;
  template <typename Change>
  void quietly(Change change) {
    quiet_ = true;
    change();
    quiet_ = false;
  }

  void updateSteps() {
    int span = slider_->maximum() - slider_->minimum();
    if (pageSize_ <= 0) {
      slider_->setPageStep(std::max(span / 5, 1));
    }
    // Ticks every tickFrequency_ positions, thinned out so that they stay apart.
    int interval = autoTicks_ ? tickFrequency_ : std::max(span, 1);
    interval = std::max(interval, (span + 19) / 20);
    slider_->setTickInterval(std::max(interval, 1));
  }

  void moved(int value) {
    if (quiet_) {
      return;
    }
    int action = pendingAction_;
    pendingAction_ = QAbstractSlider::SliderNoAction;
    switch (action) {
      case QAbstractSlider::SliderMove:
        notify(TB_THUMBTRACK, value);
        return;
      case QAbstractSlider::SliderSingleStepAdd:
        notify(TB_LINEDOWN, 0);
        break;
      case QAbstractSlider::SliderSingleStepSub:
        notify(TB_LINEUP, 0);
        break;
      case QAbstractSlider::SliderPageStepAdd:
        notify(TB_PAGEDOWN, 0);
        break;
      case QAbstractSlider::SliderPageStepSub:
        notify(TB_PAGEUP, 0);
        break;
      case QAbstractSlider::SliderToMinimum:
        notify(TB_TOP, 0);
        break;
      case QAbstractSlider::SliderToMaximum:
        notify(TB_BOTTOM, 0);
        break;
      default:
        if (slider_->isSliderDown()) {
          notify(TB_THUMBTRACK, value);
          return;
        }
        notify(TB_THUMBPOSITION, value);
        break;
    }
    notify(TB_ENDTRACK, 0);
  }

  void notify(WORD code, int position) { notifyParentScroll(window_, vertical_, code, position); }

  HWND window_;
  bool vertical_;
  bool autoTicks_ = false;
  bool quiet_ = false;
  int tickFrequency_ = 1;
  int pageSize_ = 0;
  int pendingAction_ = QAbstractSlider::SliderNoAction;
  QSlider* slider_;
};

}  // namespace

std::unique_ptr<Control> makeTrackBar(WindowRecord* record, QWidget* parent) {
  return std::make_unique<TrackBarControl>(record, parent);
}

}  // namespace kvn::win32ui::detail
