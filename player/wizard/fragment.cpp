#include "player/wizard/fragment.h"

#include <utility>

namespace kvn::player {

bool FragmentList::append(Fragment fragment) {
  if (full()) {
    return false;
  }
  fragments_.push_back(std::move(fragment));
  return true;
}

void FragmentList::applyRemoval(int r) {
  if (contains(r)) {
    fragments_.erase(fragments_.begin() + r);
  } else if (r == kClearAll) {
    fragments_.clear();
  }
}

}  // namespace kvn::player
