#pragma once
// Engine-private: a filter's own thread. The streaming thread hands it work (an encode, say)
// and goes on decoding the next picture meanwhile; the work runs in the order it was handed
// over. At most `capacity` pieces wait: a hand-over beyond that waits for room, so a slow
// filter holds the stream back instead of piling up frames. The first failure is kept: the work
// after it is dropped and every later hand-over answers that failure, so the graph ends with it.
// A stop lets what was handed over run to its end first (a stopped file keeps every frame that
// reached its compressor), then ends the thread.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/media/errors.h"

namespace kvn::media {

class FilterWorker {
 public:
  explicit FilterWorker(size_t capacity) : capacity_(capacity) {}
  ~FilterWorker() { stop(); }
  FilterWorker(const FilterWorker&) = delete;
  FilterWorker& operator=(const FilterWorker&) = delete;

  // Starts the thread (again, after a stop) with no work and no failure.
  void start();
  // Queues `work`; answers the first failure so far (kOk while there is none).
  HResult post(std::function<HResult()> work);
  // Waits until all queued work has run; answers the first failure.
  HResult drain();
  // From any thread, as a stop begins: a hand-over waiting for room goes in at once, so the
  // streaming thread can end. Only flags.
  void cancel();
  // Once nothing is handed over any more: runs what waits, then ends the thread.
  void stop();

 private:
  void run();

  size_t capacity_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<HResult()>> queue_;
  bool busy_ = false;
  bool cancelled_ = false;
  bool stopping_ = false;
  HResult failure_ = kOk;
  std::thread thread_;
};

}  // namespace kvn::media
