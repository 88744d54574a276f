#include "platform/media/internal/filter_worker.h"

#include "platform/media/internal/thread_start.h"

namespace kvn::media {

void FilterWorker::start() {
  stop();
  std::lock_guard lock(mutex_);
  queue_.clear();
  busy_ = false;
  cancelled_ = stopping_ = false;
  failure_ = kOk;
  thread_ = std::thread([this] {
    beginEngineThread();
    run();
  });
}

HResult FilterWorker::post(std::function<HResult()> work) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return cancelled_ || queue_.size() < capacity_; });
  if (failed(failure_))
    return failure_;
  queue_.push_back(std::move(work));
  changed_.notify_all();
  return kOk;
}

HResult FilterWorker::drain() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queue_.empty() && !busy_; });
  return failure_;
}

void FilterWorker::cancel() {
  std::lock_guard lock(mutex_);
  cancelled_ = true;
  changed_.notify_all();
}

void FilterWorker::stop() {
  {
    std::lock_guard lock(mutex_);
    cancelled_ = stopping_ = true;
    changed_.notify_all();
  }
  if (thread_.joinable())
    thread_.join();
}

void FilterWorker::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty())
      return;  // stopped, and all that was handed over has run
    std::function<HResult()> work = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    changed_.notify_all();  // room for the next hand-over
    lock.unlock();
    const HResult hr = failed(failure_) ? failure_ : work();
    work = nullptr;  // what it held goes on this thread
    lock.lock();
    busy_ = false;
    if (failed(hr) && succeeded(failure_))
      failure_ = hr;
    changed_.notify_all();
  }
}

}  // namespace kvn::media
