#include "platform/windows/window_id.h"

#include <charconv>

namespace kvn::windows {

std::string WindowId::toString() const {
  if (isNull())
    return "null";
  return std::to_string(processId) + ":" + std::to_string(number);
}

std::optional<WindowId> WindowId::fromString(const std::string& text) {
  if (text == "null")
    return WindowId{};
  const auto colon = text.find(':');
  if (colon == std::string::npos)
    return std::nullopt;
  WindowId id;
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  auto [p1, e1] = std::from_chars(begin, begin + colon, id.processId);
  if (e1 != std::errc() || p1 != begin + colon || id.processId <= 0)
    return std::nullopt;
  auto [p2, e2] = std::from_chars(begin + colon + 1, end, id.number);
  if (e2 != std::errc() || p2 != end)
    return std::nullopt;
  return id;
}

}  // namespace kvn::windows
