#include "platform/forms/timer.h"

#include <algorithm>

#include "platform/forms/form.h"

namespace kvn::forms {

TimerControl::TimerControl(Host host, std::string name, int index)
    : Control(host, std::move(name), index) {
  Parent().timers_.push_back(this);
  QObject::connect(&qtimer_, &QTimer::timeout, [this] { tick(); });
  formRunning_ = Parent().Loaded();
}

TimerControl::~TimerControl() {
  qtimer_.stop();
  auto& timers = Parent().timers_;
  timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
}

void TimerControl::setInterval(int milliseconds) {
  interval_ = std::max(0, milliseconds);
  update();
}

void TimerControl::setEnabled(bool enabled) {
  enabled_ = enabled;
  update();
}

void TimerControl::formRunning(bool running) {
  formRunning_ = running;
  update();
}

void TimerControl::update() {
  if (formRunning_ && enabled_ && interval_ > 0) {
    // Restarts the interval, as setting the properties does.
    qtimer_.start(std::max(interval_, kShortestFiring));
  } else {
    qtimer_.stop();
  }
}

void TimerControl::tick() {
  if (inHandler_ || !Timer) {
    return;
  }
  inHandler_ = true;
  std::function<void()> handler = Timer;
  handler();
  inHandler_ = false;
}

}  // namespace kvn::forms
