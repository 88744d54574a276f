#pragma once
// Fragment: one marked piece of a medium, and FragmentList, the control window's list of them.
// Entry i of the list is row i of the wizard window's two lists.
//
// Begin and end are whole seconds held in 32 bits, the width of the writer's properties, so a
// mark past 9:06:07 (32767 s) is stored as it is instead of wrapping.
#include <cstdint>
#include <string>
#include <vector>

namespace kvn::player {

struct Fragment {
  std::string FilePath;       // full path of the medium
  std::string FilmShortFile;  // its file title, the wizard row's file name
  std::string RangeText;      // "hh:mm:ss - hh:mm:ss", the wizard row's time range
  std::int32_t PosBegin = 0;  // seconds
  std::int32_t PosEnd = 0;    // seconds

  bool operator==(const Fragment&) const = default;
};

class FragmentList {
 public:
  // The most fragments the list holds: the wizard window's row counter stops there too.
  static constexpr int kMaxFragments = 32767;
  // The removal index of "Clear all".
  static constexpr int kClearAll = -11;

  int fragment_count() const { return static_cast<int>(fragments_.size()); }
  bool full() const { return fragment_count() >= kMaxFragments; }
  const Fragment& at(int i) const { return fragments_.at(static_cast<std::size_t>(i)); }
  // Whether i names an entry.
  bool contains(int i) const { return i >= 0 && i < fragment_count(); }
  const std::vector<Fragment>& entries() const { return fragments_; }

  // Appends a fragment; false (nothing stored) when the list is full.
  bool append(Fragment fragment);

  // Applies a removal reported by the wizard window: index r drops entry r and keeps the order
  // of the others; kClearAll empties the list; any other index removes nothing.
  void applyRemoval(int r);

 private:
  std::vector<Fragment> fragments_;
};

}  // namespace kvn::player
