#include "platform/media/device_enumerator.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/media/internal/compressor_filters.h"
#include "platform/media/internal/thread_start.h"
#include "platform/media/media_guids.h"

namespace kvn::media {

Moniker::Moniker(const Guid& category, int index, std::string friendlyName)
    : category_(category), index_(index), friendlyName_(std::move(friendlyName)) {}

HResult Moniker::readProperty(const std::string& name, std::string* value) const {
  if (!value)
    return kPointer;
  if (name != "FriendlyName")
    return kNotFound;
  *value = friendlyName_;
  return kOk;
}

HResult Moniker::bindToFilter(std::shared_ptr<Filter>* filter) const {
  if (!filter)
    return kPointer;
  const auto i = static_cast<size_t>(index_);
  if (category_ == ids::kVideoCompressorCategory && i < videoCodecs().size()) {
    *filter = std::make_shared<VideoCompressorFilter>(videoCodecs()[i]);
    return kOk;
  }
  if (category_ == ids::kAudioCompressorCategory && i < audioCodecs().size()) {
    *filter = std::make_shared<AudioCompressorFilter>(audioCodecs()[i]);
    return kOk;
  }
  return kNotFound;
}

namespace {

// The threads that learn the lists, joined when the process ends so none outlives them.
class Preparations {
 public:
  ~Preparations() {
    for (std::thread& t : threads_)
      t.join();
  }
  void start(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    threads_.emplace_back([work = std::move(work)] {
      beginEngineThread();
      work();
    });
  }

 private:
  std::mutex mutex_;
  std::vector<std::thread> threads_;
};

Preparations& preparations() {
  static Preparations p;
  return p;
}

}  // namespace

void prepareCategory(const Guid& category) {
  static std::atomic<bool> video{false}, audio{false};
  if (category == ids::kVideoCompressorCategory && !video.exchange(true))
    preparations().start([] { videoCodecs(); });
  else if (category == ids::kAudioCompressorCategory && !audio.exchange(true))
    preparations().start([] {
      // The list first, so a picker can show it; then each compressor's format rows (held
      // here, as the list may be gone when the process ends meanwhile).
      std::vector<std::shared_ptr<AudioFormatRows>> rows;
      for (const AudioCodecEntry& entry : audioCodecs())
        rows.push_back(entry.formatRows);
      for (const auto& r : rows)
        r->rows();
    });
}

ClassEnumerator::ClassEnumerator(std::vector<Moniker> monikers) : monikers_(std::move(monikers)) {}

HResult ClassEnumerator::next(std::unique_ptr<Moniker>* moniker) {
  if (!moniker)
    return kPointer;
  if (at_ >= monikers_.size()) {
    moniker->reset();
    return kFalse;
  }
  *moniker = std::make_unique<Moniker>(monikers_[at_++]);
  return kOk;
}

HResult ClassEnumerator::skip(int count) {
  if (count < 0)
    return kInvalidArgument;
  const size_t left = monikers_.size() - at_;
  at_ += std::min(left, static_cast<size_t>(count));
  return static_cast<size_t>(count) <= left ? kOk : kFalse;
}

void ClassEnumerator::reset() {
  at_ = 0;
}

HResult DeviceEnumerator::createClassEnumerator(const Guid& category,
                                                std::unique_ptr<ClassEnumerator>* out) {
  if (!out)
    return kPointer;
  out->reset();
  std::vector<Moniker> monikers;
  if (category == ids::kVideoCompressorCategory) {
    for (size_t i = 0; i < videoCodecs().size(); ++i) {
      monikers.emplace_back(category, static_cast<int>(i), videoCodecs()[i].friendlyName);
    }
  } else if (category == ids::kAudioCompressorCategory) {
    for (size_t i = 0; i < audioCodecs().size(); ++i) {
      monikers.emplace_back(category, static_cast<int>(i), audioCodecs()[i].friendlyName);
    }
  }
  if (monikers.empty())
    return kFalse;
  *out = std::make_unique<ClassEnumerator>(std::move(monikers));
  return kOk;
}

}  // namespace kvn::media
