#pragma once
// WindowId: names one top-level window of any of the user's processes, as the window directory
// lists it: the owning process id and a number unique within that process. The null id names no
// window. Ids are plain values: copy, compare and print them freely; a stale id simply stops
// matching once its window or process is gone.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace kvn::windows {

struct WindowId {
  int32_t processId = 0;
  uint32_t number = 0;

  bool isNull() const { return processId == 0 && number == 0; }
  explicit operator bool() const { return !isNull(); }
  auto operator<=>(const WindowId&) const = default;

  // "pid:number", or "null" for the null id.
  std::string toString() const;
  // Reads what toString wrote; nothing for any other text.
  static std::optional<WindowId> fromString(const std::string& text);
};

}  // namespace kvn::windows
