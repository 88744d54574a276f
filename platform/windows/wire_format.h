#pragma once
// WireWriter / WireReader: the byte layout of messages between our processes: little-endian
// integers, IEEE doubles, and length-counted byte strings. A reader that runs past its input
// or meets an unreasonable length stays failed and returns zero values from then on, so callers
// check ok() once after reading a whole message.
#include <cstdint>
#include <string>
#include <string_view>

namespace kvn::windows {

class WireWriter {
 public:
  WireWriter& u8(uint8_t v);
  WireWriter& u16(uint16_t v);
  WireWriter& u32(uint32_t v);
  WireWriter& u64(uint64_t v);
  WireWriter& i32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
  WireWriter& i64(int64_t v) { return u64(static_cast<uint64_t>(v)); }
  WireWriter& f64(double v);
  WireWriter& bytes(std::string_view v);  // 32-bit length, then the bytes
  WireWriter& u16string(std::u16string_view v);

  const std::string& data() const { return data_; }
  std::string take() { return std::move(data_); }

 private:
  std::string data_;
};

class WireReader {
 public:
  explicit WireReader(std::string_view data) : data_(data) {}

  uint8_t u8();
  uint16_t u16();
  uint32_t u32();
  uint64_t u64();
  int32_t i32() { return static_cast<int32_t>(u32()); }
  int64_t i64() { return static_cast<int64_t>(u64()); }
  double f64();
  std::string bytes();
  std::u16string u16string();

  bool ok() const { return ok_; }
  // Marks the input as bad (a value the caller found unreasonable).
  void fail() { ok_ = false; }
  bool atEnd() const { return pos_ == data_.size(); }

 private:
  bool take(void* out, size_t n);

  std::string_view data_;
  size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace kvn::windows
