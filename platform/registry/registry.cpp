/*
 * Turns calls on registry handles into calls on the SQLite-backed Store. Each handle operation
 * first checks the handle and its rights, then splits or measures the names it was given, and
 * passes a key id to the store, whose method does the work in one transaction. Errors pass through
 * failed(), which also records them as the last error. The typed helpers only encode or decode
 * bytes around setValue and queryValue, so rights, limits and error recording stay in those two.
 * The last function picks the store's file from the environment.
 */
#include "platform/registry/registry.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/registry/store.h"

namespace kvn::registry {

using detail::KeyId;
using detail::Store;
using namespace kvn::system;  // the error codes

// A handle's state. The key is held by id, not by path, so the store checks on each call that the
// id still exists and reports kErrorKeyDeleted if it does not. Handles opened from this one share
// its store.
struct Key::Impl {
  std::shared_ptr<Store> store;  // null when the store could not be opened
  KeyId id = 0;
  std::string path;  // below the root, in stored case
  std::uint32_t access = 0;
};

namespace {

constexpr std::size_t kMaxKeyNameLength = 255;      // characters
constexpr std::size_t kMaxValueNameLength = 16383;  // characters

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx, 0x80 to 0xBF). "é" is C3 A9:
// C3 counts, A9 does not, giving 1. The text is not checked for valid UTF-8.
std::size_t characterCount(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) {
    count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }
  return count;
}

// Splits "A\B\C" into its key names: a single trailing backslash is ignored; an empty name
// anywhere else, or one that is too long, is a bad parameter.
Result splitPath(std::string_view path, std::vector<std::string>& names) {
  names.clear();
  if (path.empty()) {
    return kErrorSuccess;
  }
  // Only one backslash is dropped: "A\" gives A. A lone backslash leaves an empty text, which the
  // loop refuses as an empty name.
  if (path.back() == '\\') {
    path.remove_suffix(1);
  }
  for (;;) {
    const auto slash = path.find('\\');
    // Without a further backslash, slash is npos and substr takes the whole rest, which is the
    // last name.
    const auto name = path.substr(0, slash);
    if (name.empty() || characterCount(name) > kMaxKeyNameLength) {
      return kErrorInvalidParameter;
    }
    names.emplace_back(name);
    if (slash == std::string_view::npos) {
      return kErrorSuccess;
    }
    path.remove_prefix(slash + 1);
  }
}

// Success passes through without touching the last error, so callers can wrap a store result
// without testing it first.
Result failed(Result result) {
  if (result != kErrorSuccess) {
    setLastError(result);
  }
  return result;
}

// A root has an empty path, so the separator is skipped there: "" with Software and Run gives
// "Software\Run", with no leading backslash.
std::string joinPath(std::string base, const std::vector<std::string>& names) {
  for (const auto& name : names) {
    if (!base.empty()) {
      base.push_back('\\');
    }
    base += name;
  }
  return base;
}

// Checks that a handle is open, backed by a store and holds the right (0: none needed).
Result checkHandle(const Key::Impl* impl, std::uint32_t right) {
  if (!impl) {
    return kErrorInvalidHandle;
  }
  if (!impl->store) {
    return kErrorRegistryIoFailed;
  }
  // One shared bit is enough, so callers pass single rights. kKeyRead (0x20019) holds the query
  // bit 0x1 but not kKeyCreateSubKey (0x4), so create is refused with it.
  if (right != 0 && (impl->access & right) == 0) {
    return kErrorAccessDenied;
  }
  return kErrorSuccess;
}

std::vector<std::uint8_t> bytesOf(std::string_view text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

}  // namespace

// A number outside the four roots leaves impl_ null, and later operations then return
// kErrorInvalidHandle.
Key::Key(Root root) {
  const auto number = static_cast<std::uint32_t>(root);
  if (number < static_cast<std::uint32_t>(Root::ClassesRoot) ||
      number > static_cast<std::uint32_t>(Root::Users)) {
    return;
  }
  impl_ = std::make_unique<Impl>();
  // A null store is kept rather than reported here: the handle counts as open, and its operations
  // return kErrorRegistryIoFailed.
  impl_->store = Store::current();
  // Root ids follow the enum's order: LocalMachine, 0x80000002, becomes 2 + kClassesRootId.
  impl_->id = static_cast<KeyId>(number - static_cast<std::uint32_t>(Root::ClassesRoot)) +
              detail::kClassesRootId;
  impl_->access = kKeyAllAccess;
}

// These are defaulted here because unique_ptr needs the complete Impl to destroy it, and the
// header only declares that type.
Key::Key() = default;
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
  return impl_ ? impl_->path : std::string();
}

Result Key::open(std::string_view subKey, Key& out, std::uint32_t access) const {
  if (const Result usable = checkHandle(impl_.get(), 0u); usable != kErrorSuccess) {
    return failed(usable);
  }
  std::vector<std::string> names;
  if (const Result split = splitPath(subKey, names); split != kErrorSuccess) {
    return failed(split);
  }
  KeyId id = 0;
  std::vector<std::string> stored;
  if (const Result found = impl_->store->find(impl_->id, names, id, stored);
      found != kErrorSuccess) {
    return failed(found);
  }
  // The new state is built apart and moved into out last. A failure therefore leaves out as it
  // was, and out may be this same Key, since impl_ is read before it is replaced.
  auto opened = std::make_unique<Impl>();
  opened->store = impl_->store;
  opened->id = id;
  opened->path = joinPath(impl_->path, stored);
  opened->access = access;
  out.impl_ = std::move(opened);
  return kErrorSuccess;
}

Result Key::create(std::string_view subKey, Key& out, Disposition* disposition,
                   std::uint32_t access) const {
  if (const Result usable = checkHandle(impl_.get(), kKeyCreateSubKey); usable != kErrorSuccess) {
    return failed(usable);
  }
  std::vector<std::string> names;
  if (const Result split = splitPath(subKey, names); split != kErrorSuccess) {
    return failed(split);
  }
  KeyId id = 0;
  std::vector<std::string> stored;
  bool created = false;
  // The store creates the whole path in one transaction, so a failure halfway leaves no new keys.
  // created describes the last name only; an empty subKey leaves it false and gives
  // OpenedExistingKey.
  if (const Result made = impl_->store->create(impl_->id, names, id, stored, created);
      made != kErrorSuccess) {
    return failed(made);
  }
  auto opened = std::make_unique<Impl>();
  opened->store = impl_->store;
  opened->id = id;
  opened->path = joinPath(impl_->path, stored);
  opened->access = access;
  out.impl_ = std::move(opened);
  if (disposition) {
    *disposition = created ? Disposition::CreatedNewKey : Disposition::OpenedExistingKey;
  }
  return kErrorSuccess;
}

Result Key::deleteSubKey(std::string_view subKey) const {
  // An empty subKey means this key itself, which needs no right on the handle; the store still
  // refuses a root or a key with subkeys.
  if (const Result usable = checkHandle(impl_.get(), subKey.empty() ? 0u : kKeyCreateSubKey);
      usable != kErrorSuccess) {
    return failed(usable);
  }
  std::vector<std::string> names;
  if (const Result split = splitPath(subKey, names); split != kErrorSuccess) {
    return failed(split);
  }
  return failed(impl_->store->remove(impl_->id, names, false));
}

Result Key::deleteTree(std::string_view subKey) const {
  if (const Result usable = checkHandle(impl_.get(), kKeyCreateSubKey); usable != kErrorSuccess) {
    return failed(usable);
  }
  std::vector<std::string> names;
  if (const Result split = splitPath(subKey, names); split != kErrorSuccess) {
    return failed(split);
  }
  return failed(impl_->store->remove(impl_->id, names, true));
}

// The index is a position in the current name order, so adding or deleting subkeys between calls
// shifts it. To delete while enumerating, ask for index 0 again or go from the highest index down.
Result Key::enumSubKey(std::uint32_t index, std::string& name) const {
  if (const Result usable = checkHandle(impl_.get(), kKeyEnumerateSubKeys);
      usable != kErrorSuccess) {
    return failed(usable);
  }
  return failed(impl_->store->enumSubKey(impl_->id, index, name));
}

Result Key::enumValue(std::uint32_t index, std::string& name, ValueKind* kind) const {
  if (const Result usable = checkHandle(impl_.get(), kKeyQueryValue); usable != kErrorSuccess) {
    return failed(usable);
  }
  ValueKind found = ValueKind::None;
  const Result result = impl_->store->enumValue(impl_->id, index, name, found);
  if (result == kErrorSuccess && kind) {
    *kind = found;
  }
  return failed(result);
}

Result Key::queryInfo(KeyInfo& info) const {
  if (const Result usable = checkHandle(impl_.get(), kKeyQueryValue); usable != kErrorSuccess) {
    return failed(usable);
  }
  return failed(impl_->store->info(impl_->id, info));
}

Result Key::queryValue(std::string_view name, Value& out) const {
  if (const Result usable = checkHandle(impl_.get(), kKeyQueryValue); usable != kErrorSuccess) {
    return failed(usable);
  }
  if (characterCount(name) > kMaxValueNameLength) {
    return failed(kErrorInvalidParameter);
  }
  return failed(impl_->store->getValue(impl_->id, name, out));
}

Result Key::queryValue(std::string_view name, ValueKind* kind, void* data,
                       std::uint32_t* size) const {
  // Without a size there is no bound for the copy, so the call is refused before the store is
  // read.
  if (data && !size) {
    return failed(kErrorInvalidParameter);
  }
  Value value;
  // The other overload has already recorded the error, so it is returned without failed().
  if (const Result result = queryValue(name, value); result != kErrorSuccess) {
    return result;
  }
  if (kind) {
    *kind = value.kind;
  }
  // With 6 bytes stored and *size at 4, *size becomes 6, data stays untouched and the result is
  // kErrorMoreData. kind has been filled in by then.
  const auto needed = static_cast<std::uint32_t>(value.data.size());
  if (data) {
    if (*size < needed) {
      *size = needed;
      return failed(kErrorMoreData);
    }
    // An empty vector may return a null data(), which memcpy must not be given even for zero
    // bytes.
    if (needed != 0) {
      std::memcpy(data, value.data.data(), needed);
    }
  }
  if (size) {
    *size = needed;
  }
  return kErrorSuccess;
}

// The data are not checked against the kind; typed readers must check what they get.
Result Key::setValue(std::string_view name, ValueKind kind,
                     std::span<const std::uint8_t> data) const {
  if (const Result usable = checkHandle(impl_.get(), kKeySetValue); usable != kErrorSuccess) {
    return failed(usable);
  }
  if (characterCount(name) > kMaxValueNameLength) {
    return failed(kErrorInvalidParameter);
  }
  return failed(impl_->store->setValue(impl_->id, name, kind, data));
}

Result Key::deleteValue(std::string_view name) const {
  if (const Result usable = checkHandle(impl_.get(), kKeySetValue); usable != kErrorSuccess) {
    return failed(usable);
  }
  return failed(impl_->store->deleteValue(impl_->id, name));
}

// "Hi" is stored as 48 69 00.
Result Key::setString(std::string_view name, std::string_view text) const {
  auto bytes = bytesOf(text);
  bytes.push_back(0);
  return setValue(name, ValueKind::String, bytes);
}

Result Key::getString(std::string_view name, std::string& text) const {
  Value value;
  if (const Result result = queryValue(name, value); result != kErrorSuccess) {
    return result;
  }
  if (value.kind != ValueKind::String && value.kind != ValueKind::ExpandString) {
    return failed(kErrorUnsupportedType);
  }
  // If the data hold no NUL, find gives npos and substr keeps the whole text.
  std::string stored(value.data.begin(), value.data.end());
  text = stored.substr(0, stored.find('\0'));
  return kErrorSuccess;
}

// Shifts write the low byte first on any host: 0x12345678 is stored as 78 56 34 12.
Result Key::setDword(std::string_view name, std::uint32_t number) const {
  const std::uint8_t bytes[4] = {
      static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8),
      static_cast<std::uint8_t>(number >> 16), static_cast<std::uint8_t>(number >> 24)};
  return setValue(name, ValueKind::Dword, bytes);
}

Result Key::getDword(std::string_view name, std::uint32_t& number) const {
  Value value;
  if (const Result result = queryValue(name, value); result != kErrorSuccess) {
    return result;
  }
  // setValue accepts a Dword of any length, so the size test must come before the four bytes are
  // indexed.
  if (value.kind != ValueKind::Dword || value.data.size() != 4) {
    return failed(kErrorUnsupportedType);
  }
  number = static_cast<std::uint32_t>(value.data[0]) |
           static_cast<std::uint32_t>(value.data[1]) << 8 |
           static_cast<std::uint32_t>(value.data[2]) << 16 |
           static_cast<std::uint32_t>(value.data[3]) << 24;
  return kErrorSuccess;
}

Result Key::setBinary(std::string_view name, std::span<const std::uint8_t> bytes) const {
  return setValue(name, ValueKind::Binary, bytes);
}

Result Key::getBinary(std::string_view name, std::vector<std::uint8_t>& bytes) const {
  Value value;
  if (const Result result = queryValue(name, value); result != kErrorSuccess) {
    return result;
  }
  bytes = std::move(value.data);
  return kErrorSuccess;
}

// The texts "a" and "bc" become 61 00 62 63 00 00; an empty list becomes a single 00.
Result Key::setMultiString(std::string_view name, const std::vector<std::string>& texts) const {
  std::vector<std::uint8_t> bytes;
  for (const auto& text : texts) {
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
  }
  bytes.push_back(0);
  return setValue(name, ValueKind::MultiString, bytes);
}

Result Key::getMultiString(std::string_view name, std::vector<std::string>& texts) const {
  Value value;
  if (const Result result = queryValue(name, value); result != kErrorSuccess) {
    return result;
  }
  if (value.kind != ValueKind::MultiString) {
    return failed(kErrorUnsupportedType);
  }
  // Cleared only after the read and the kind test, so an error leaves the caller's list unchanged.
  texts.clear();
  std::string current;
  for (std::uint8_t byte : value.data) {
    if (byte != 0) {
      current.push_back(static_cast<char>(byte));
      continue;
    }
    if (current.empty()) {
      break;  // the closing empty string
    }
    texts.push_back(std::move(current));
    // A moved-from string has unspecified content, so it is emptied before the next text is
    // gathered.
    current.clear();
  }
  if (!current.empty()) {
    texts.push_back(std::move(current));  // data without its closing NULs
  }
  return kErrorSuccess;
}

// The root Key is a temporary; out stays usable after it because it shares ownership of the store.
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
  // An empty variable counts as unset. This one names the file itself, not a folder.
  if (const char* store = std::getenv("KORVANE_REGISTRY"); store && *store) {
    return store;
  }
  std::filesystem::path data;
  // A relative XDG_DATA_HOME is ignored and the home folder is used instead.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
    data = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      // Without HOME the password database is asked, and /tmp serves when it has no entry for the
      // user. pw_dir points into storage that later lookups may overwrite, so it is copied into a
      // path at once.
      const passwd* user = ::getpwuid(::getuid());
      home = user ? user->pw_dir : "/tmp";
    }
    data = std::filesystem::path(home) / ".local" / "share";
  }
  return data / "korvane" / "registry.sqlite";
}

}  // namespace kvn::registry
