#pragma once
// The system device enumerator: the compressors of the audio and of the video compressor
// category, each as a moniker with a "FriendlyName", always in the same order within a process
// and between runs on one machine. Offered are the encoders that can be written into AVI files
// and open on this machine.
#include <memory>
#include <string>
#include <vector>

#include "platform/media/errors.h"
#include "platform/media/filter.h"
#include "platform/media/guid.h"

namespace kvn::media {

class Moniker {
 public:
  Moniker(const Guid& category, int index, std::string friendlyName);
  // "FriendlyName" is the one property; kNotFound for others.
  HResult readProperty(const std::string& name, std::string* value) const;
  const std::string& friendlyName() const { return friendlyName_; }
  // A new compressor filter of this entry.
  HResult bindToFilter(std::shared_ptr<Filter>* filter) const;

 private:
  Guid category_;
  int index_;
  std::string friendlyName_;
};

// One walk over a category: next gives kFalse at the end; skip passes monikers over.
class ClassEnumerator {
 public:
  explicit ClassEnumerator(std::vector<Moniker> monikers);
  HResult next(std::unique_ptr<Moniker>* moniker);
  HResult skip(int count);  // kFalse when fewer were left
  void reset();
  size_t size() const { return monikers_.size(); }

 private:
  std::vector<Moniker> monikers_;
  size_t at_ = 0;
};

class DeviceEnumerator {
 public:
  // kFalse (and no enumerator) for a category without entries or unknown.
  HResult createClassEnumerator(const Guid& category, std::unique_ptr<ClassEnumerator>* out);
};

// Starts finding out, on a thread of its own, which compressors of the category open on this
// machine (the first enumeration of a process otherwise waits for those trial opens), so that a
// job that will list them finds the list ready. The list, its order and its checks are the same
// either way; an enumeration made meanwhile waits for the list. An audio compressor's format
// rows are learnt after the list, so the list is ready without waiting for them. Nothing for
// other categories or once started.
void prepareCategory(const Guid& category);

}  // namespace kvn::media
