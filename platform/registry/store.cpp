#include "platform/registry/store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include <functional>
#include <map>
#include <system_error>

#include "platform/system/text.h"

namespace kvn::registry::detail {

namespace {

using kvn::system::asciiLower;
using kvn::system::kErrorAccessDenied;
using kvn::system::kErrorFileNotFound;
using kvn::system::kErrorKeyDeleted;
using kvn::system::kErrorNoMoreItems;
using kvn::system::kErrorRegistryIoFailed;
using kvn::system::kErrorSuccess;

constexpr int kBusyTimeoutMs = 60000;  // another process holding the write lock

// One prepared statement; every outside text is bound, never pasted into SQL.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) {
      statement_ = nullptr;
    }
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return statement_ != nullptr; }
  Statement& bind(int index, std::int64_t number) {
    if (statement_) {
      sqlite3_bind_int64(statement_, index, number);
    }
    return *this;
  }
  Statement& bind(int index, std::string_view text) {
    if (statement_) {
      sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                        SQLITE_TRANSIENT);
    }
    return *this;
  }
  Statement& bindBlob(int index, std::span<const std::uint8_t> bytes) {
    if (statement_) {
      // A zero-length blob, not NULL, for empty data.
      sqlite3_bind_blob(statement_, index,
                        bytes.empty() ? static_cast<const void*>("") : bytes.data(),
                        static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error.
  int step() { return statement_ ? sqlite3_step(statement_) : SQLITE_ERROR; }
  bool done() { return step() == SQLITE_DONE; }

  std::int64_t integer(int column) { return sqlite3_column_int64(statement_, column); }
  std::string text(int column) {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return data ? std::string(data,
                              static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                : std::string();
  }
  std::vector<std::uint8_t> blob(int column) {
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, column));
    const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement_, column));
    return data ? std::vector<std::uint8_t>(data, data + size) : std::vector<std::uint8_t>();
  }

 private:
  sqlite3_stmt* statement_ = nullptr;
};

bool execute(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Case fold of a name, the key of every comparison.
std::string fold(std::string_view name) {
  return asciiLower(name);
}

}  // namespace

// Begins a transaction (IMMEDIATE for writes, so two writers queue instead of failing) and
// rolls it back unless committed.
class Store::Transaction {
 public:
  Transaction(sqlite3* db, bool write) : db_(db) {
    active_ = execute(db_, write ? "BEGIN IMMEDIATE" : "BEGIN DEFERRED");
  }
  ~Transaction() {
    if (active_) {
      execute(db_, "ROLLBACK");
    }
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  bool ok() const { return active_; }
  bool commit() {
    if (!active_) {
      return false;
    }
    if (!execute(db_, "COMMIT")) {
      return false;  // the destructor rolls back
    }
    active_ = false;
    return true;
  }

 private:
  sqlite3* db_;
  bool active_ = false;
};

namespace {

// Holds an exclusive lock on the file beside the store while this process checks the store and
// moves a damaged one aside, so two processes starting together never both move it (the second
// one finds the fresh store).
class StoreOpenLock {
 public:
  explicit StoreOpenLock(const std::filesystem::path& store) {
    fd_ = ::open((store.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0) {
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~StoreOpenLock() {
    if (fd_ >= 0) {
      ::close(fd_);  // releases the lock
    }
  }
  StoreOpenLock(const StoreOpenLock&) = delete;
  StoreOpenLock& operator=(const StoreOpenLock&) = delete;

 private:
  int fd_ = -1;
};

sqlite3* openConnection(const std::filesystem::path& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  return db;
}

// What is wrong with an existing store: empty when it is sound, and also when it cannot be read
// for another reason than damage (no store at all, a lock held too long: setUp then fails, and
// nothing is moved). The whole check compares every index with its table (a quick check does
// not), then makes sure every key hangs below one of the four roots: a key whose parent is
// missing, or which is its own ancestor, is damage that a walk of the tree would never end on.
std::string damageOf(sqlite3* db) {
  const auto corrupt = [db] { return (sqlite3_errcode(db) & 0xFF) == SQLITE_CORRUPT; };
  Statement check(db, "PRAGMA integrity_check");
  const int row = check.step();
  if (row != SQLITE_ROW) {
    return corrupt() ? sqlite3_errmsg(db) : std::string();
  }
  if (const std::string verdict = check.text(0); verdict != "ok") {
    return verdict;
  }
  Statement hasKeys(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'keys'");
  if (hasKeys.step() != SQLITE_ROW) {
    return {};  // a new store
  }
  Statement strays(db,
                   "WITH RECURSIVE reach(id) AS (SELECT id FROM keys WHERE parent = 0 AND"
                   " id BETWEEN 1 AND 4 UNION SELECT keys.id FROM keys JOIN reach ON"
                   " keys.parent = reach.id)"
                   " SELECT count(*) FROM keys WHERE id NOT IN (SELECT id FROM reach)");
  if (strays.step() != SQLITE_ROW) {
    return corrupt() ? sqlite3_errmsg(db) : std::string();
  }
  if (const auto count = strays.integer(0); count > 0) {
    return std::to_string(count) + " key(s) not below a root";
  }
  return {};
}

// Moves the store's files to "<store>.damaged-<time>" (its journal beside it); the name moved
// to, or empty when the store cannot be moved.
std::filesystem::path moveAside(const std::filesystem::path& path) {
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::filesystem::path aside = path.string() + ".damaged-" + stamp;
  for (int n = 2; std::filesystem::exists(aside); ++n) {
    aside = path.string() + ".damaged-" + stamp + "-" + std::to_string(n);
  }
  std::error_code ec;
  std::filesystem::rename(path, aside, ec);
  if (ec) {
    return {};
  }
  std::error_code ignored;
  std::filesystem::rename(path.string() + "-wal", aside.string() + "-wal", ignored);
  std::filesystem::remove(path.string() + "-shm", ignored);
  return aside;
}

}  // namespace

std::shared_ptr<Store> Store::current() {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<Store>> stores;  // one connection per file
  const auto path = storePath();
  std::lock_guard lock(mutex);
  if (auto it = stores.find(path.string()); it != stores.end()) {
    return it->second;
  }
  std::error_code ignored;
  if (path.has_parent_path()) {
    std::filesystem::create_directories(path.parent_path(), ignored);
  }
  StoreOpenLock openLock(path);
  sqlite3* db = openConnection(path);
  if (!db) {
    return nullptr;
  }
  if (const std::string damage = damageOf(db); !damage.empty()) {
    // A damaged store would fail or hang every program that uses it: it is kept aside for the
    // user and a fresh one starts.
    sqlite3_close(db);
    const auto aside = moveAside(path);
    if (aside.empty()) {
      std::fprintf(stderr,
                   "Korvane: the registry store %s is damaged (%s) and cannot be moved aside.\n",
                   path.c_str(), damage.c_str());
      return nullptr;
    }
    std::fprintf(stderr,
                 "Korvane: the registry store %s was damaged (%s). It was moved to %s and a new, "
                 "empty store was started.\n",
                 path.c_str(), damage.c_str(), aside.c_str());
    db = openConnection(path);
    if (!db) {
      return nullptr;
    }
  }
  auto store = std::make_shared<Store>(db);
  if (!store->setUp()) {
    return nullptr;
  }
  stores[path.string()] = store;
  return store;
}

Store::~Store() {
  sqlite3_close(db_);
}

bool Store::setUp() {
  // Write-ahead logging: readers never wait for a writer, and a crash loses no commit.
  if (!execute(db_, "PRAGMA journal_mode=WAL") || !execute(db_, "PRAGMA foreign_keys=OFF")) {
    return false;
  }
  Transaction transaction(db_, true);
  if (!transaction.ok()) {
    return false;
  }
  if (!execute(db_,
               "CREATE TABLE IF NOT EXISTS keys("
               " id INTEGER PRIMARY KEY,"
               " parent INTEGER NOT NULL,"
               " name TEXT NOT NULL,"
               " fold TEXT NOT NULL,"
               " UNIQUE(parent, fold));"
               "CREATE TABLE IF NOT EXISTS vals("
               " id INTEGER PRIMARY KEY,"
               " key INTEGER NOT NULL,"
               " name TEXT NOT NULL,"
               " fold TEXT NOT NULL,"
               " kind INTEGER NOT NULL,"
               " data BLOB NOT NULL,"
               " UNIQUE(key, fold));")) {
    return false;
  }
  Statement version(db_, "PRAGMA user_version");
  if (version.step() != SQLITE_ROW) {
    return false;
  }
  if (version.integer(0) == 0) {
    // A fresh store: the roots, and the keys every user's registry has from the start.
    if (!execute(db_,
                 "INSERT OR IGNORE INTO keys(id, parent, name, fold) VALUES"
                 " (1, 0, 'HKEY_CLASSES_ROOT', 'hkey_classes_root'),"
                 " (2, 0, 'HKEY_CURRENT_USER', 'hkey_current_user'),"
                 " (3, 0, 'HKEY_LOCAL_MACHINE', 'hkey_local_machine'),"
                 " (4, 0, 'HKEY_USERS', 'hkey_users')")) {
      return false;
    }
    const struct {
      KeyId root;
      std::vector<std::string> path;
    } seeds[] = {
        {kCurrentUserId, {"Software", "Microsoft", "Windows", "CurrentVersion", "Run"}},
        {kLocalMachineId, {"SOFTWARE", "Microsoft", "Windows", "CurrentVersion", "SharedDLLs"}},
        {kClassesRootId, {"CLSID"}},
        {kClassesRootId, {"TypeLib"}},
        // The WAV writer filter that the media engine provides is installed with the system;
        // the audio jobs leave its parameters under this key and never create it.
        {kClassesRootId, {"CLSID", "{3D78B8E2-6C4D-11D1-ADE2-0000F8754B99}", "InprocServer32"}},
    };
    for (const auto& seed : seeds) {
      KeyId id = 0;
      std::vector<std::string> names;
      bool created = false;
      if (findIn(seed.root, seed.path, true, id, names, created) != kErrorSuccess) {
        return false;
      }
    }
    if (!execute(db_, "PRAGMA user_version=1")) {
      return false;
    }
  }
  return transaction.commit();
}

bool Store::keyExists(KeyId key) {
  Statement statement(db_, "SELECT 1 FROM keys WHERE id = ?");
  return statement.bind(1, key).step() == SQLITE_ROW;
}

Result Store::inTransaction(KeyId key, bool write, const std::function<Result()>& body) {
  std::lock_guard lock(mutex_);
  Transaction transaction(db_, write);
  if (!transaction.ok()) {
    return kErrorRegistryIoFailed;
  }
  if (!keyExists(key)) {
    return kErrorKeyDeleted;
  }
  const Result result = body();
  if (result != kErrorSuccess || !write) {
    return result;  // a failed write is rolled back whole
  }
  return transaction.commit() ? kErrorSuccess : kErrorRegistryIoFailed;
}

Result Store::findIn(KeyId from, const std::vector<std::string>& names, bool createMissing,
                     KeyId& id, std::vector<std::string>& storedNames, bool& created) {
  created = false;
  storedNames.clear();
  KeyId current = from;
  for (const auto& name : names) {
    Statement lookup(db_, "SELECT id, name FROM keys WHERE parent = ? AND fold = ?");
    const int found = lookup.bind(1, current).bind(2, fold(name)).step();
    if (found == SQLITE_ROW) {
      current = lookup.integer(0);
      storedNames.push_back(lookup.text(1));
      created = false;
      continue;
    }
    if (found != SQLITE_DONE) {
      return kErrorRegistryIoFailed;
    }
    if (!createMissing) {
      return kErrorFileNotFound;
    }
    Statement insert(db_, "INSERT INTO keys(parent, name, fold) VALUES(?, ?, ?)");
    if (!insert.bind(1, current).bind(2, name).bind(3, fold(name)).done()) {
      return kErrorRegistryIoFailed;
    }
    current = sqlite3_last_insert_rowid(db_);
    storedNames.push_back(name);
    created = true;
  }
  id = current;
  return kErrorSuccess;
}

Result Store::find(KeyId from, const std::vector<std::string>& names, KeyId& id,
                   std::vector<std::string>& storedNames) {
  bool created = false;
  return inTransaction(from, false,
                       [&] { return findIn(from, names, false, id, storedNames, created); });
}

Result Store::create(KeyId from, const std::vector<std::string>& names, KeyId& id,
                     std::vector<std::string>& storedNames, bool& created) {
  return inTransaction(from, true,
                       [&] { return findIn(from, names, true, id, storedNames, created); });
}

bool Store::removeBelow(KeyId key, bool includingKey) {
  // The values of `key` and of every key below it, then those keys (and `key` itself when
  // asked), found in one recursive walk. The walk never enters a root or comes back to `key`,
  // and UNION (not UNION ALL) takes each key once, so it ends even on a damaged store whose keys
  // form a cycle.
  const std::string tree =
      "WITH RECURSIVE tree(id) AS (SELECT id FROM keys WHERE parent = ?1 AND id > ?2"
      " UNION SELECT keys.id FROM keys JOIN tree ON keys.parent = tree.id"
      " WHERE keys.id > ?2 AND keys.id <> ?1)";
  Statement values(
      db_, (tree + " DELETE FROM vals WHERE key IN (SELECT id FROM tree) OR key = ?1").c_str());
  Statement keys(
      db_,
      (tree + " DELETE FROM keys WHERE id IN (SELECT id FROM tree) OR (?3 AND id = ?1)").c_str());
  return values.bind(1, key).bind(2, kUsersId).done() &&
         keys.bind(1, key).bind(2, kUsersId).bind(3, includingKey ? 1 : 0).done();
}

Result Store::remove(KeyId from, const std::vector<std::string>& names, bool wholeTree) {
  return inTransaction(from, true, [&]() -> Result {
    KeyId target = from;
    std::vector<std::string> storedNames;
    bool created = false;
    if (const Result found = findIn(from, names, false, target, storedNames, created);
        found != kErrorSuccess) {
      return found;
    }
    const bool includingKey = !wholeTree || !names.empty();
    if (includingKey && target <= kUsersId) {
      return kErrorAccessDenied;  // a root itself is never deleted
    }
    if (!wholeTree) {
      Statement children(db_, "SELECT 1 FROM keys WHERE parent = ? LIMIT 1");
      const int child = children.bind(1, target).step();
      if (child == SQLITE_ROW) {
        return kErrorAccessDenied;  // a key with subkeys stays
      }
      if (child != SQLITE_DONE) {
        return kErrorRegistryIoFailed;
      }
    }
    if (!removeBelow(target, includingKey)) {
      return kErrorRegistryIoFailed;
    }
    return kErrorSuccess;
  });
}

Result Store::enumSubKey(KeyId key, std::uint32_t index, std::string& name) {
  return inTransaction(key, false, [&]() -> Result {
    Statement statement(db_,
                        "SELECT name FROM keys WHERE parent = ? ORDER BY fold LIMIT 1 OFFSET ?");
    const int row = statement.bind(1, key).bind(2, static_cast<std::int64_t>(index)).step();
    if (row == SQLITE_DONE) {
      return kErrorNoMoreItems;
    }
    if (row != SQLITE_ROW) {
      return kErrorRegistryIoFailed;
    }
    name = statement.text(0);
    return kErrorSuccess;
  });
}

Result Store::enumValue(KeyId key, std::uint32_t index, std::string& name, ValueKind& kind) {
  return inTransaction(key, false, [&]() -> Result {
    Statement statement(db_,
                        "SELECT name, kind FROM vals WHERE key = ? ORDER BY id LIMIT 1 OFFSET ?");
    const int row = statement.bind(1, key).bind(2, static_cast<std::int64_t>(index)).step();
    if (row == SQLITE_DONE) {
      return kErrorNoMoreItems;
    }
    if (row != SQLITE_ROW) {
      return kErrorRegistryIoFailed;
    }
    name = statement.text(0);
    kind = static_cast<ValueKind>(statement.integer(1));
    return kErrorSuccess;
  });
}

Result Store::info(KeyId key, KeyInfo& info) {
  return inTransaction(key, false, [&]() -> Result {
    Statement keys(db_,
                   "SELECT count(*), coalesce(max(length(CAST(name AS BLOB))), 0)"
                   " FROM keys WHERE parent = ?");
    Statement values(db_,
                     "SELECT count(*), coalesce(max(length(CAST(name AS BLOB))), 0),"
                     " coalesce(max(length(data)), 0) FROM vals WHERE key = ?");
    if (keys.bind(1, key).step() != SQLITE_ROW || values.bind(1, key).step() != SQLITE_ROW) {
      return kErrorRegistryIoFailed;
    }
    info.subKeys = static_cast<std::uint32_t>(keys.integer(0));
    info.maxSubKeyLength = static_cast<std::uint32_t>(keys.integer(1));
    info.values = static_cast<std::uint32_t>(values.integer(0));
    info.maxValueNameLength = static_cast<std::uint32_t>(values.integer(1));
    info.maxValueLength = static_cast<std::uint32_t>(values.integer(2));
    return kErrorSuccess;
  });
}

Result Store::getValue(KeyId key, std::string_view name, Value& value) {
  return inTransaction(key, false, [&]() -> Result {
    Statement statement(db_, "SELECT kind, data FROM vals WHERE key = ? AND fold = ?");
    const int row = statement.bind(1, key).bind(2, fold(name)).step();
    if (row == SQLITE_DONE) {
      return kErrorFileNotFound;
    }
    if (row != SQLITE_ROW) {
      return kErrorRegistryIoFailed;
    }
    value.kind = static_cast<ValueKind>(statement.integer(0));
    value.data = statement.blob(1);
    return kErrorSuccess;
  });
}

Result Store::setValue(KeyId key, std::string_view name, ValueKind kind,
                       std::span<const std::uint8_t> data) {
  return inTransaction(key, true, [&]() -> Result {
    // A value set again keeps the name it was first created with.
    Statement statement(db_,
                        "INSERT INTO vals(key, name, fold, kind, data) VALUES(?, ?, ?, ?, ?)"
                        " ON CONFLICT(key, fold) DO UPDATE SET kind = excluded.kind,"
                        " data = excluded.data");
    if (!statement.bind(1, key)
             .bind(2, name)
             .bind(3, fold(name))
             .bind(4, static_cast<std::int64_t>(kind))
             .bindBlob(5, data)
             .done()) {
      return kErrorRegistryIoFailed;
    }
    return kErrorSuccess;
  });
}

Result Store::deleteValue(KeyId key, std::string_view name) {
  return inTransaction(key, true, [&]() -> Result {
    Statement statement(db_, "DELETE FROM vals WHERE key = ? AND fold = ?");
    if (!statement.bind(1, key).bind(2, fold(name)).done()) {
      return kErrorRegistryIoFailed;
    }
    if (sqlite3_changes(db_) == 0) {
      return kErrorFileNotFound;
    }
    return kErrorSuccess;
  });
}

}  // namespace kvn::registry::detail
