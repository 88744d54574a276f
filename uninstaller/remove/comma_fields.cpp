#include "uninstaller/remove/comma_fields.h"

namespace kvn::uninstaller {

bool CommaFields::First(std::string_view text, std::string& out) {
  source_ = text;
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) {
    out = text;
    next_ = std::string_view::npos;
  } else {
    out = text.substr(0, comma);
    next_ = comma + 1;
  }
  return true;
}

bool CommaFields::Next(std::string& out) {
  if (next_ == std::string_view::npos) {
    out.clear();
    return false;
  }
  const std::size_t comma = source_.find(',', next_);
  if (comma == std::string_view::npos) {
    out = source_.substr(next_);
    next_ = std::string_view::npos;
  } else {
    out = source_.substr(next_, comma - next_);
    next_ = comma + 1;
  }
  return true;
}

}  // namespace kvn::uninstaller
