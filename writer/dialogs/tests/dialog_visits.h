#pragma once
// Drives the writer's modal dialogs in tests: each dialog that shows takes the next visit of the
// queue, which checks it and acts on it as a user would. A dialog with no visit left fails the
// test and is closed, so a wrong step sequence can never hang a test.
#include <deque>
#include <functional>
#include <string>

#include <QElapsedTimer>
#include <QTimer>

#include "platform/win32ui/types.h"

namespace kvn::writer::test {

class DialogVisits {
 public:
  DialogVisits();
  ~DialogVisits();
  DialogVisits(const DialogVisits&) = delete;
  DialogVisits& operator=(const DialogVisits&) = delete;

  // The next dialog must carry `title`; `act` runs on it.
  void then(const std::string& title, std::function<void(win32ui::HWND)> act);
  bool allUsed() const { return visits_.empty(); }
  int shown() const { return shown_; }

 private:
  struct Visit {
    std::string title;
    std::function<void(win32ui::HWND)> act;
  };
  std::deque<Visit> visits_;
  int shown_ = 0;
};

// Presses "Done" once the progress dialog shows it, noting whether it then showed the whole
// output saved; closes the dialog should that never come (the test then fails).
class DoneWhenFinished {
 public:
  void start(win32ui::HWND dialog);
  bool finished() const { return finished_; }
  // What labels 241 and 242 showed when "Done" came.
  const std::string& savedText() const { return saved_; }
  const std::string& percentText() const { return percent_; }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  bool finished_ = false;
  std::string saved_;
  std::string percent_;
};

// The text of a dialog's control.
std::string itemText(win32ui::HWND dialog, int id);
// Renders the window into `name` in a temporary folder (and into KVN_KEEP_PNG when set);
// answers whether a picture of the window's size was written.
bool renderPng(win32ui::HWND window, const std::string& name);

}  // namespace kvn::writer::test
