#pragma once
// FragmentList: the fragments that dxPushFile appends for the multi-fragment jobs: one list per
// process, empty at start and never cleared. It holds at most 5000 entries; a push onto a full
// list replaces the last entry. Paths are cut to 1000 UTF-16 characters. Used on the server's
// main thread only.
#include <string>
#include <vector>

namespace kvn::writer {

struct FragmentEntry {
  std::u16string path;
  double begin = 0;  // seconds
  double end = 0;
};

class FragmentList {
 public:
  static constexpr size_t kCapacity = 5000;
  static constexpr size_t kPathLength = 1000;

  void push(std::u16string path, double begin, double end);
  size_t count() const { return entries_.size(); }
  const FragmentEntry& operator[](size_t index) const { return entries_[index]; }
  const std::vector<FragmentEntry>& entries() const { return entries_; }

 private:
  std::vector<FragmentEntry> entries_;
};

// The process's list.
FragmentList& fragmentList();

}  // namespace kvn::writer
