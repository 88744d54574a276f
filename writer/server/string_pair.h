#pragma once
// StringPair: a string property as the writer keeps it: the caller's UTF-16 value (what a get
// returns) and its single-byte copy for the operations, UTF-8 here, in a buffer of 3000 bytes
// with its terminator. A value whose copy would not fit is cut at the last whole character that
// fits.
#include <string>

namespace kvn::writer {

class StringPair {
 public:
  static constexpr size_t kAnsiBufferSize = 3000;

  void set(std::u16string value);
  const std::u16string& wide() const { return wide_; }
  const std::string& ansi() const { return ansi_; }

 private:
  std::u16string wide_;
  std::string ansi_;
};

}  // namespace kvn::writer
