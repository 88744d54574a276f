// The GUI thread's message queue on top of Qt's event loop.
#include "platform/win32ui/message_loop.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QThread>
#include <QTimer>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

#include "platform/win32ui/cross_process.h"
#include "platform/win32ui/message_numbers.h"
#include "platform/win32ui/window_record.h"

namespace kvn::win32ui {
namespace detail {
namespace {

// A send waiting for the GUI thread.
struct SendWait {
  std::mutex lock;
  std::condition_variable done;
  bool finished = false;
  LRESULT result = 0;
};

struct Entry {
  enum Kind { posted, sent, timer } kind = posted;
  MSG msg;
  std::function<LRESULT()> call;   // sent
  std::shared_ptr<SendWait> wait;  // sent
};

class Queue;

// Lives on the GUI thread; a wake event makes Qt's loop empty the queue when no loop of ours
// is waiting.
class Waker : public QObject {
 public:
  explicit Waker(Queue* queue) : queue_(queue) {}
  bool event(QEvent* e) override;

 private:
  Queue* queue_;
};

constexpr QEvent::Type kWakeEvent = static_cast<QEvent::Type>(QEvent::User + 731);

class Queue {
 public:
  void push(Entry entry) {
    {
      std::lock_guard guard(lock_);
      entries_.push_back(std::move(entry));
    }
    wake();
  }

  void postQuit(int code) {
    {
      std::lock_guard guard(lock_);
      quit_ = true;
      quitCode_ = code;
    }
    wake();
  }

  // Takes the next entry; quit when only the quit is left.
  TakeResult take(Entry* out, int* quitCode) {
    std::lock_guard guard(lock_);
    if (!entries_.empty()) {
      *out = std::move(entries_.front());
      entries_.pop_front();
      return TakeResult::message;
    }
    if (quit_) {
      quit_ = false;
      *quitCode = quitCode_;
      return TakeResult::quit;
    }
    return TakeResult::empty;
  }

  // Puts the quit back (a modal loop leaves it for the outer loop).
  void keepQuit(int code) {
    std::lock_guard guard(lock_);
    quit_ = true;
    quitCode_ = code;
  }

  bool hasTimerEntry(HWND window, UINT_PTR id) {
    std::lock_guard guard(lock_);
    for (const Entry& e : entries_) {
      if (e.kind == Entry::timer && e.msg.hwnd == window && e.msg.wParam == id) {
        return true;
      }
    }
    return false;
  }

  // Removes the window's posted and timer entries; answers its sends with 0.
  void drop(HWND window, bool timersOnly, UINT_PTR timerId = 0) {
    std::vector<std::shared_ptr<SendWait>> answered;
    {
      std::lock_guard guard(lock_);
      for (auto it = entries_.begin(); it != entries_.end();) {
        bool match = it->msg.hwnd == window;
        if (timersOnly) {
          match = match && it->kind == Entry::timer && it->msg.wParam == timerId;
        }
        if (match) {
          if (it->wait) {
            answered.push_back(it->wait);
          }
          it = entries_.erase(it);
        } else {
          ++it;
        }
      }
    }
    for (auto& wait : answered) {
      std::lock_guard guard(wait->lock);
      wait->finished = true;
      wait->result = 0;
      wait->done.notify_all();
    }
  }

  void wake() {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
      return;
    }
    std::call_once(wakerMade_, [&] {
      waker_ = new Waker(this);
      waker_->moveToThread(app->thread());
    });
    QCoreApplication::postEvent(waker_, new QEvent(kWakeEvent));
  }

  int ownLoopsWaiting = 0;  // GUI thread only

 private:
  std::mutex lock_;
  std::deque<Entry> entries_;
  bool quit_ = false;
  int quitCode_ = 0;
  std::once_flag wakerMade_;
  Waker* waker_ = nullptr;
};

Queue& queue() {
  static Queue instance;
  return instance;
}

void finishSend(Entry& entry) {
  LRESULT result = entry.call ? entry.call() : 0;
  std::lock_guard guard(entry.wait->lock);
  entry.wait->finished = true;
  entry.wait->result = result;
  entry.wait->done.notify_all();
}

bool Waker::event(QEvent* e) {
  if (e->type() != kWakeEvent) {
    return QObject::event(e);
  }
  if (queue_->ownLoopsWaiting > 0) {
    return true;  // the loop of ours that is waiting takes the entries itself
  }
  // No loop of ours is waiting: hand out what is there, leaving a quit for a later GetMessage.
  for (;;) {
    Entry entry;
    int quitCode = 0;
    TakeResult taken = queue_->take(&entry, &quitCode);
    if (taken == TakeResult::quit) {
      queue_->keepQuit(quitCode);
      break;
    }
    if (taken == TakeResult::empty) {
      break;
    }
    if (entry.kind == Entry::sent) {
      finishSend(entry);
    } else {
      DispatchMessage(&entry.msg);
    }
  }
  return true;
}

struct Timer {
  QTimer* qtimer = nullptr;
  TIMERPROC proc = nullptr;
};

std::map<std::pair<HWND, UINT_PTR>, Timer>& timers() {
  static std::map<std::pair<HWND, UINT_PTR>, Timer> instance;  // GUI thread only
  return instance;
}

DWORD tickCount() {
  return static_cast<DWORD>(QDateTime::currentMSecsSinceEpoch());
}

}  // namespace

ForeignLoopScope::ForeignLoopScope() : saved_(queue().ownLoopsWaiting) {
  queue().ownLoopsWaiting = 0;
}

ForeignLoopScope::~ForeignLoopScope() {
  queue().ownLoopsWaiting = saved_;
}

void waitForEvents() {
  Queue& q = queue();
  ++q.ownLoopsWaiting;
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  --q.ownLoopsWaiting;
}

TakeResult takeOne(MSG* msg) {
  Entry entry;
  int quitCode = 0;
  TakeResult taken = queue().take(&entry, &quitCode);
  if (taken == TakeResult::quit) {
    *msg = MSG{};
    msg->message = WM_QUIT;
    msg->wParam = static_cast<WPARAM>(quitCode);
    return TakeResult::quit;
  }
  if (taken == TakeResult::empty) {
    return TakeResult::empty;
  }
  if (entry.kind == Entry::sent) {
    finishSend(entry);
    return TakeResult::handled;
  }
  *msg = entry.msg;
  return TakeResult::message;
}

void keepQuit(int code) {
  queue().keepQuit(code);
}

void dropMessagesOf(HWND window) {
  queue().drop(window, false);
}

void killTimersOf(HWND window) {
  auto& all = timers();
  for (auto it = all.begin(); it != all.end();) {
    if (it->first.first == window) {
      delete it->second.qtimer;
      it = all.erase(it);
    } else {
      ++it;
    }
  }
}

LRESULT callOnGuiThread(const std::function<LRESULT()>& fn) {
  if (OnGuiThread()) {
    return fn();
  }
  if (QCoreApplication::instance() == nullptr) {
    return 0;
  }
  Entry entry;
  entry.kind = Entry::sent;
  entry.call = fn;
  entry.wait = std::make_shared<SendWait>();
  auto wait = entry.wait;
  queue().push(std::move(entry));
  std::unique_lock guard(wait->lock);
  wait->done.wait(guard, [&] { return wait->finished; });
  return wait->result;
}

}  // namespace detail

using namespace detail;

bool HasGui() {
  return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

bool OnGuiThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
}

BOOL GetMessage(MSG* msg, HWND /*window*/, UINT /*filterMin*/, UINT /*filterMax*/) {
  if (!OnGuiThread()) {
    return -1;
  }
  for (;;) {
    switch (takeOne(msg)) {
      case TakeResult::message:
        return TRUE;
      case TakeResult::quit:
        return FALSE;
      case TakeResult::handled:
        continue;
      case TakeResult::empty:
        waitForEvents();
        break;
    }
  }
}

BOOL TranslateMessage(const MSG* /*msg*/) {
  return FALSE;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (msg == nullptr || msg->hwnd == nullptr) {
    return 0;
  }
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, tickCount());
    return 0;
  }
  WindowRecord* record = recordOf(msg->hwnd);
  if (record == nullptr) {
    return 0;
  }
  return callProcedure(record, msg->message, msg->wParam, msg->lParam);
}

BOOL PostMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!isLive(window)) {
    return FALSE;
  }
  if (auto foreignId = foreignIdOf(window)) {
    return PostToOtherProcess(*foreignId, msg, wParam, lParam);
  }
  Entry entry;
  entry.kind = Entry::posted;
  entry.msg.hwnd = window;
  entry.msg.message = msg;
  entry.msg.wParam = wParam;
  entry.msg.lParam = lParam;
  entry.msg.time = tickCount();
  queue().push(std::move(entry));
  return TRUE;
}

LRESULT SendMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (auto foreignId = foreignIdOf(window)) {
    return SendToOtherProcess(*foreignId, msg, wParam, lParam);
  }
  if (!OnGuiThread()) {
    if (!isLive(window)) {
      return 0;
    }
    Entry entry;
    entry.kind = Entry::sent;
    entry.msg.hwnd = window;
    entry.msg.message = msg;
    entry.call = [=] { return SendMessage(window, msg, wParam, lParam); };
    entry.wait = std::make_shared<SendWait>();
    auto wait = entry.wait;
    queue().push(std::move(entry));
    std::unique_lock guard(wait->lock);
    wait->done.wait(guard, [&] { return wait->finished; });
    return wait->result;
  }
  WindowRecord* record = recordOf(window);
  if (record == nullptr) {
    return 0;
  }
  return callProcedure(record, msg, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
  queue().postQuit(exitCode);
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  return static_cast<UINT_PTR>(callOnGuiThread([=]() -> LRESULT {
    WindowRecord* record = recordOf(window);
    if (record == nullptr || record->foreign || id == 0) {
      return 0;
    }
    auto key = std::make_pair(window, id);
    Timer& timer = timers()[key];
    if (timer.qtimer == nullptr) {
      timer.qtimer = new QTimer();
      QObject::connect(timer.qtimer, &QTimer::timeout, [window, id] {
        auto found = timers().find(std::make_pair(window, id));
        if (found == timers().end() || queue().hasTimerEntry(window, id)) {
          return;
        }
        Entry entry;
        entry.kind = Entry::timer;
        entry.msg.hwnd = window;
        entry.msg.message = WM_TIMER;
        entry.msg.wParam = id;
        entry.msg.lParam = reinterpret_cast<LPARAM>(found->second.proc);
        entry.msg.time = tickCount();
        queue().push(std::move(entry));
      });
    }
    timer.proc = proc;
    timer.qtimer->start(static_cast<int>(std::max<UINT>(elapseMs, 1)));
    return static_cast<LRESULT>(id);
  }));
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  return static_cast<BOOL>(callOnGuiThread([=]() -> LRESULT {
    auto found = timers().find(std::make_pair(window, id));
    if (found == timers().end()) {
      return FALSE;
    }
    delete found->second.qtimer;
    timers().erase(found);
    queue().drop(window, true, id);
    return TRUE;
  }));
}

}  // namespace kvn::win32ui
