#pragma once
// The registry: a tree of keys holding named, typed values, shared by the player, the writer
// and the uninstaller of one user.
//
// Store: one SQLite file per user, at $KORVANE_REGISTRY when set, else
// ~/.local/share/korvane/registry.sqlite (folders created). Every change is one transaction,
// so a crash or two processes writing at the same time lose nothing. The store is read anew
// on every call: a value written by another process is seen by the next query.
//
// Four roots: HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS. Paths use
// backslashes between key names ("Software\Microsoft\Windows\CurrentVersion\Run"); a single
// trailing backslash is ignored; an empty name inside a path, or a key name longer than 255
// characters, gives 87. Key and value names compare without regard to ASCII letter case and
// keep the case they were created with. The empty value name is the key's default value.
// A fresh store already holds the keys every user's registry has:
//   HKCU "Software\Microsoft\Windows\CurrentVersion\Run",
//   HKLM "SOFTWARE\Microsoft\Windows\CurrentVersion\SharedDLLs",
//   HKCR "CLSID" and "TypeLib".
//
// Results are Win32 error codes (platform/system/error_codes.h): 0 success, 2 not found,
// 5 access denied (a key opened without the needed right, deleting a key that has subkeys,
// deleting a root), 87 bad parameter, 234 more data (buffer too small), 259 no more items
// (enumeration past the end), 1018 key deleted (the handle's key was deleted meanwhile),
// 1016 store failure (the store file cannot be opened or written), 1630 unsupported type (a
// typed read of a value of another kind), 6 invalid handle (a closed Key).
//
// Value data are stored as the original platform stores them: strings as UTF-8 bytes with a
// terminating NUL, DWORDs as 4 little-endian bytes, multi-strings as NUL-terminated strings
// followed by one more NUL. The typed helpers write and read these forms.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/error_codes.h"

namespace kvn::registry {

using Result = kvn::system::ErrorCode;

enum class Root : std::uint32_t {
  ClassesRoot = 0x80000000,   // HKEY_CLASSES_ROOT
  CurrentUser = 0x80000001,   // HKEY_CURRENT_USER
  LocalMachine = 0x80000002,  // HKEY_LOCAL_MACHINE
  Users = 0x80000003,         // HKEY_USERS
};

// Value kinds, numbered as the original platform numbers them.
enum class ValueKind : std::uint32_t {
  None = 0,
  String = 1,        // REG_SZ
  ExpandString = 2,  // REG_EXPAND_SZ (stored and read like String; nothing is expanded)
  Binary = 3,        // REG_BINARY
  Dword = 4,         // REG_DWORD
  MultiString = 7,   // REG_MULTI_SZ
};

// Access rights of an open key (the original platform's values). A key opened without
// kKeySetValue refuses setValue/deleteValue; without kKeyCreateSubKey it refuses create and
// the deletes below it; without kKeyQueryValue it refuses queries; without
// kKeyEnumerateSubKeys it refuses enumSubKey (all with 5).
enum KeyAccess : std::uint32_t {
  kKeyQueryValue = 0x0001,
  kKeySetValue = 0x0002,
  kKeyCreateSubKey = 0x0004,
  kKeyEnumerateSubKeys = 0x0008,
  kKeyRead = 0x20019,
  kKeyWrite = 0x20006,
  kKeyAllAccess = 0xF003F,
};

// What createKey did.
enum class Disposition : std::uint32_t {
  CreatedNewKey = 1,      // REG_CREATED_NEW_KEY
  OpenedExistingKey = 2,  // REG_OPENED_EXISTING_KEY
};

struct Value {
  ValueKind kind = ValueKind::None;
  std::vector<std::uint8_t> data;
};

struct KeyInfo {
  std::uint32_t subKeys = 0;
  std::uint32_t values = 0;
  std::uint32_t maxSubKeyLength = 0;     // longest subkey name, in bytes
  std::uint32_t maxValueNameLength = 0;  // longest value name, in bytes
  std::uint32_t maxValueLength = 0;      // largest value data, in bytes
};

class Key {
 public:
  Key();  // no key
  // One of the four roots, always open with all rights.
  explicit Key(Root root);
  ~Key();
  Key(Key&& other) noexcept;
  Key& operator=(Key&& other) noexcept;
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;

  bool isOpen() const;
  void close();
  // The key's full path below its root, in its stored letter case ("" for a root).
  std::string path() const;

  // Opens an existing subkey (2 when any key on the path is missing). An empty subKey opens
  // this key again.
  Result open(std::string_view subKey, Key& out, std::uint32_t access = kKeyAllAccess) const;
  // Opens a subkey, creating it and any missing keys on its path. `disposition`, when given,
  // says whether the last key was created.
  Result create(std::string_view subKey, Key& out, Disposition* disposition = nullptr,
                std::uint32_t access = kKeyAllAccess) const;
  // Deletes a subkey and its values; refused with 5 while it has subkeys of its own.
  Result deleteSubKey(std::string_view subKey) const;
  // Deletes a subkey with everything below it. With an empty subKey: every subkey and every
  // value of this key (the key itself stays).
  Result deleteTree(std::string_view subKey) const;

  // Enumeration by index from 0: subkeys in order of their names without regard to case,
  // values in the order they were first set. 259 past the end.
  Result enumSubKey(std::uint32_t index, std::string& name) const;
  Result enumValue(std::uint32_t index, std::string& name, ValueKind* kind = nullptr) const;
  Result queryInfo(KeyInfo& info) const;

  // Raw access.
  Result queryValue(std::string_view name, Value& out) const;
  // Into a caller's buffer: `size` is the buffer size on entry and the data size on return;
  // 234 when the buffer is too small (data untouched, size = needed). data may be null to ask
  // for the size only (then the result is 0). kind may be null.
  Result queryValue(std::string_view name, ValueKind* kind, void* data, std::uint32_t* size) const;
  Result setValue(std::string_view name, ValueKind kind, std::span<const std::uint8_t> data) const;
  Result deleteValue(std::string_view name) const;

  // Typed helpers. getString accepts String and ExpandString and returns the text before the
  // first NUL; getDword needs a Dword of 4 bytes; getBinary accepts any kind; getMultiString
  // needs a MultiString. Other kinds give 1630.
  Result setString(std::string_view name, std::string_view text) const;
  Result getString(std::string_view name, std::string& text) const;
  Result setDword(std::string_view name, std::uint32_t number) const;
  Result getDword(std::string_view name, std::uint32_t& number) const;
  Result setBinary(std::string_view name, std::span<const std::uint8_t> bytes) const;
  Result getBinary(std::string_view name, std::vector<std::uint8_t>& bytes) const;
  Result setMultiString(std::string_view name, const std::vector<std::string>& texts) const;
  Result getMultiString(std::string_view name, std::vector<std::string>& texts) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Shorthands on a root.
Result openKey(Root root, std::string_view path, Key& out, std::uint32_t access = kKeyAllAccess);
Result createKey(Root root, std::string_view path, Key& out, Disposition* disposition = nullptr,
                 std::uint32_t access = kKeyAllAccess);
// Deletes a key without subkeys (5 while it has some, 5 for a root itself).
Result deleteKey(Root root, std::string_view path);
// Deletes a key with everything below it (an empty path clears the whole root).
Result deleteTree(Root root, std::string_view path);

// The store file this process uses (from KORVANE_REGISTRY or the per-user default).
std::filesystem::path storePath();

}  // namespace kvn::registry
