#include "platform/registry/registry.h"

namespace kvn::registry {

struct Key::Impl {};

Key::Key(Root) {}
Key::~Key() = default;
Key::Key(Key&&) noexcept = default;
Key& Key::operator=(Key&&) noexcept = default;

bool Key::isOpen() const {
  return impl_ != nullptr;
}
void Key::close() {
  impl_.reset();
}
std::string Key::path() const {
  return {};
}

Result Key::open(std::string_view, Key&, std::uint32_t) const {
  return kvn::system::kErrorNotSupported;
}
Result Key::create(std::string_view, Key&, Disposition*, std::uint32_t) const {
  return kvn::system::kErrorNotSupported;
}
Result Key::deleteSubKey(std::string_view) const {
  return kvn::system::kErrorNotSupported;
}
Result Key::deleteTree(std::string_view) const {
  return kvn::system::kErrorNotSupported;
}
Result Key::enumSubKey(std::uint32_t, std::string&) const {
  return kvn::system::kErrorNotSupported;
}
Result Key::enumValue(std::uint32_t, std::string&, ValueKind*) const {
  return kvn::system::kErrorNotSupported;
}
Result Key::queryInfo(KeyInfo&) const {
  return kvn::system::kErrorNotSupported;
}
Result Key::queryValue(std::string_view, Value&) const {
  return kvn::system::kErrorNotSupported;
}
Result Key::queryValue(std::string_view, ValueKind*, void*, std::uint32_t*) const {
  return kvn::system::kErrorNotSupported;
}
Result Key::setValue(std::string_view, ValueKind, std::span<const std::uint8_t>) const {
  return kvn::system::kErrorNotSupported;
}
Result Key::deleteValue(std::string_view) const {
  return kvn::system::kErrorNotSupported;
}
Result Key::setString(std::string_view, std::string_view) const {
  return kvn::system::kErrorNotSupported;
}
Result Key::getString(std::string_view, std::string&) const {
  return kvn::system::kErrorNotSupported;
}
Result Key::setDword(std::string_view, std::uint32_t) const {
  return kvn::system::kErrorNotSupported;
}
Result Key::getDword(std::string_view, std::uint32_t&) const {
  return kvn::system::kErrorNotSupported;
}
Result Key::setBinary(std::string_view, std::span<const std::uint8_t>) const {
  return kvn::system::kErrorNotSupported;
}
Result Key::getBinary(std::string_view, std::vector<std::uint8_t>&) const {
  return kvn::system::kErrorNotSupported;
}
Result Key::setMultiString(std::string_view, const std::vector<std::string>&) const {
  return kvn::system::kErrorNotSupported;
}
Result Key::getMultiString(std::string_view, std::vector<std::string>&) const {
  return kvn::system::kErrorNotSupported;
}

Result openKey(Root root, std::string_view path, Key& out, std::uint32_t access) {
  return Key(root).open(path, out, access);
}
Result createKey(Root root, std::string_view path, Key& out, Disposition* disposition,
                 std::uint32_t access) {
  return Key(root).create(path, out, disposition, access);
}
Result deleteKey(Root root, std::string_view path) {
  return Key(root).deleteSubKey(path);
}
Result deleteTree(Root root, std::string_view path) {
  return Key(root).deleteTree(path);
}

std::filesystem::path storePath() {
  return {};
}

}  // namespace kvn::registry
