#pragma once
// ControlArray: controls of one kind that share a designer name and are told apart by Index
// (Text6(2), Frame1(0)). Elements are made with Load(index, ...) (at design time in the form's
// constructor, or later at run time) and reached with Text6(2) or Text6[2]; their handlers get
// their index from the form's wiring:
//
//   for (int i = 0; i < 5; ++i) {
//     Frame1.Load(i).Move(240, 1560, 3735, 2535);
//   }
//   Text6.LoadOn(Frame1(2), 2).LostFocus = [this] { Text6_LostFocus(2); };
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/forms/control.h"

namespace kvn::forms {

template <class C>
class ControlArray {
 public:
  ControlArray(Host host, std::string name) : host_(host), name_(std::move(name)) {}

  // Makes element `index` on the array's host (or on another container) and returns it; an
  // element that exists already is returned as it is.
  template <class... Extra>
  C& Load(int index, Extra&&... extra) {
    return LoadOn(host_, index, std::forward<Extra>(extra)...);
  }
  template <class... Extra>
  C& LoadOn(Host host, int index, Extra&&... extra) {
    auto found = items_.find(index);
    if (found != items_.end()) {
      return *found->second;
    }
    auto made = std::make_unique<C>(host, name_, index, std::forward<Extra>(extra)...);
    C& element = *made;
    items_.emplace(index, std::move(made));
    return element;
  }
  // Removes an element made at run time.
  void Unload(int index) { items_.erase(index); }

  C& operator()(int index) const { return at(index); }
  C& operator[](int index) const { return at(index); }
  bool exists(int index) const { return items_.count(index) != 0; }
  int Count() const { return static_cast<int>(items_.size()); }
  int LBound() const { return items_.empty() ? 0 : items_.begin()->first; }
  int UBound() const { return items_.empty() ? -1 : items_.rbegin()->first; }
  const std::string& Name() const { return name_; }

  // Iterates (index, element) pairs in index order.
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  C& at(int index) const {
    auto found = items_.find(index);
    if (found == items_.end()) {
      throw std::out_of_range(name_ + "(" + std::to_string(index) + ") is not loaded");
    }
    return *found->second;
  }

  Host host_;
  std::string name_;
  std::map<int, std::unique_ptr<C>> items_;
};

}  // namespace kvn::forms
