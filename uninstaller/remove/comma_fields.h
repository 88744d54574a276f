#pragma once
// CommaFields: splits one text into comma-separated fields, left to right. Fields are not
// trimmed; an empty field between two commas is an empty text. After the last field, Next
// answers false with the empty text. After a first field without any comma nothing is left.
#include <cstddef>
#include <string>
#include <string_view>

namespace kvn::uninstaller {

class CommaFields {
 public:
  // Remembers the text (which must outlive the reader) and gives its first field. Always true.
  bool First(std::string_view text, std::string& out);
  bool Next(std::string& out);

 private:
  std::string_view source_;
  std::size_t next_ = std::string_view::npos;
};

}  // namespace kvn::uninstaller
