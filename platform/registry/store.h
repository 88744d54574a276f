#pragma once
// The registry's storage behind the Key handles: one SQLite file, keys as rows linked to their
// parent, values as rows of their key. Every call is one transaction (writes take the write
// lock up front and wait for other writers), checks that the key it starts from still exists
// (else 1018) and returns a Win32 error code. Names are compared by their ASCII case fold and
// stored with the case they were created with. Internal to platform/registry.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/registry/registry.h"

struct sqlite3;

namespace kvn::registry::detail {

using KeyId = std::int64_t;

// Key ids of the four roots.
inline constexpr KeyId kClassesRootId = 1;
inline constexpr KeyId kCurrentUserId = 2;
inline constexpr KeyId kLocalMachineId = 3;
inline constexpr KeyId kUsersId = 4;

class Store {
 public:
  // The store of this process (storePath()), opened once per file and shared; null when it
  // cannot be opened or set up.
  static std::shared_ptr<Store> current();

  explicit Store(sqlite3* db) : db_(db) {}
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Finds the key at `names` below `from`; storedNames gets the names in their stored case.
  Result find(KeyId from, const std::vector<std::string>& names, KeyId& id,
              std::vector<std::string>& storedNames);
  // As find, creating missing keys; created tells whether the last one was made.
  Result create(KeyId from, const std::vector<std::string>& names, KeyId& id,
                std::vector<std::string>& storedNames, bool& created);
  // Deletes the key at `names` below `from` (empty names: `from` itself) and its values: 5
  // while it has subkeys, unless wholeTree, and 5 for a root. With wholeTree and empty names:
  // every subkey and value of `from`, which itself stays.
  Result remove(KeyId from, const std::vector<std::string>& names, bool wholeTree);

  Result enumSubKey(KeyId key, std::uint32_t index, std::string& name);
  Result enumValue(KeyId key, std::uint32_t index, std::string& name, ValueKind& kind);
  Result info(KeyId key, KeyInfo& info);

  Result getValue(KeyId key, std::string_view name, Value& value);
  Result setValue(KeyId key, std::string_view name, ValueKind kind,
                  std::span<const std::uint8_t> data);
  Result deleteValue(KeyId key, std::string_view name);

 private:
  class Transaction;
  bool setUp();
  bool keyExists(KeyId key);
  // Runs body in one transaction (a write one when asked) after checking that `key` exists;
  // a write is committed only when body succeeds.
  Result inTransaction(KeyId key, bool write, const std::function<Result()>& body);
  Result findIn(KeyId from, const std::vector<std::string>& names, bool createMissing, KeyId& id,
                std::vector<std::string>& storedNames, bool& created);
  bool removeBelow(KeyId key, bool includingKey);

  std::mutex mutex_;  // one statement sequence at a time on this connection
  sqlite3* db_;
};

}  // namespace kvn::registry::detail
