#include "writer/server/fragment_list.h"

namespace kvn::writer {

void FragmentList::push(std::u16string path, double begin, double end) {
  if (path.size() > kPathLength)
    path.resize(kPathLength);
  FragmentEntry entry{std::move(path), begin, end};
  if (entries_.size() == kCapacity) {
    entries_.back() = std::move(entry);
  } else {
    entries_.push_back(std::move(entry));
  }
}

FragmentList& fragmentList() {
  static FragmentList list;
  return list;
}

}  // namespace kvn::writer
