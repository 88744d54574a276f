#pragma once
// TimerControl: a form's timer. It calls its Timer handler every Interval milliseconds while
// Enabled, its interval is not 0 and its form is loaded. Timers keep running while another window
// runs a modal loop. A tick that comes while the handler of the previous one still runs (the
// handler showed a modal window) is skipped, so a handler never runs inside itself. An interval
// below the desktop's timer resolution (kShortestFiring, about 15 ms) fires no faster than
// that, as the desktop's own timers do; Interval still reads as set.
#include <functional>

#include <QTimer>

#include "platform/forms/control.h"

namespace kvn::forms {

class TimerControl : public Control {
 public:
  TimerControl(Host host, std::string name, int index = -1);
  ~TimerControl() override;

  static constexpr int kShortestFiring = 15;  // milliseconds

  int Interval() const { return interval_; }
  // How often the timer really fires while it runs, in milliseconds.
  int firingInterval() const { return qtimer_.interval(); }
  void setInterval(int milliseconds);
  bool Enabled() const { return enabled_; }
  void setEnabled(bool enabled);

  std::function<void()> Timer;

  // The form starts and stops its timers as it loads and unloads.
  void formRunning(bool running);

 private:
  void update();
  void tick();

  QTimer qtimer_;
  int interval_ = 0;
  bool enabled_ = true;
  bool formRunning_ = false;
  bool inHandler_ = false;
};

}  // namespace kvn::forms
