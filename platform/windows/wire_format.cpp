#include "platform/windows/wire_format.h"

#include <cstring>

namespace kvn::windows {

namespace {
template <typename T>
void appendLittleEndian(std::string& out, T v) {
  for (size_t i = 0; i < sizeof(T); ++i) {
    out.push_back(static_cast<char>((static_cast<uint64_t>(v) >> (8 * i)) & 0xFF));
  }
}
}  // namespace

WireWriter& WireWriter::u8(uint8_t v) {
  appendLittleEndian(data_, v);
  return *this;
}
WireWriter& WireWriter::u16(uint16_t v) {
  appendLittleEndian(data_, v);
  return *this;
}
WireWriter& WireWriter::u32(uint32_t v) {
  appendLittleEndian(data_, v);
  return *this;
}
WireWriter& WireWriter::u64(uint64_t v) {
  appendLittleEndian(data_, v);
  return *this;
}
WireWriter& WireWriter::f64(double v) {
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return u64(bits);
}
WireWriter& WireWriter::bytes(std::string_view v) {
  u32(static_cast<uint32_t>(v.size()));
  data_.append(v);
  return *this;
}
WireWriter& WireWriter::u16string(std::u16string_view v) {
  u32(static_cast<uint32_t>(v.size()));
  for (char16_t c : v)
    u16(static_cast<uint16_t>(c));
  return *this;
}

bool WireReader::take(void* out, size_t n) {
  if (!ok_ || data_.size() - pos_ < n) {
    ok_ = false;
    std::memset(out, 0, n);
    return false;
  }
  std::memcpy(out, data_.data() + pos_, n);
  pos_ += n;
  return true;
}

namespace {
template <typename T>
T fromLittleEndian(const unsigned char* b) {
  uint64_t v = 0;
  for (size_t i = 0; i < sizeof(T); ++i)
    v |= static_cast<uint64_t>(b[i]) << (8 * i);
  return static_cast<T>(v);
}
}  // namespace

uint8_t WireReader::u8() {
  unsigned char b[1];
  take(b, 1);
  return b[0];
}
uint16_t WireReader::u16() {
  unsigned char b[2];
  take(b, 2);
  return fromLittleEndian<uint16_t>(b);
}
uint32_t WireReader::u32() {
  unsigned char b[4];
  take(b, 4);
  return fromLittleEndian<uint32_t>(b);
}
uint64_t WireReader::u64() {
  unsigned char b[8];
  take(b, 8);
  return fromLittleEndian<uint64_t>(b);
}
double WireReader::f64() {
  const uint64_t bits = u64();
  double v = 0;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}
std::string WireReader::bytes() {
  const uint32_t n = u32();
  if (!ok_ || data_.size() - pos_ < n) {
    ok_ = false;
    return {};
  }
  std::string out(data_.substr(pos_, n));
  pos_ += n;
  return out;
}
std::u16string WireReader::u16string() {
  const uint32_t n = u32();
  if (!ok_ || (data_.size() - pos_) / 2 < n) {
    ok_ = false;
    return {};
  }
  std::u16string out;
  out.reserve(n);
  for (uint32_t i = 0; i < n; ++i)
    out.push_back(static_cast<char16_t>(u16()));
  return out;
}

}  // namespace kvn::windows
