#pragma once
// Inside the object layer: this process's class objects (by CLSID) and the objects it serves to
// other processes (by object id, with the client process that holds each one).
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/com/activation.h"
#include "platform/windows/process_address.h"

namespace kvn::com::detail {

using windows::ProcessAddress;

struct ClassEntry {
  uint64_t token;
  ClassFactory factory;
  ClassScope scope;
};

// This process's class objects and the objects it serves to other processes.
class LocalClasses {
 public:
  static LocalClasses& instance();

  uint64_t add(const Guid& clsid, ClassFactory factory, ClassScope scope) {
    std::lock_guard lock(mutex_);
    const uint64_t token = nextToken_++;
    classes_[clsid] = ClassEntry{token, std::move(factory), scope};
    return token;
  }
  void remove(const Guid& clsid, uint64_t token) {
    std::lock_guard lock(mutex_);
    auto it = classes_.find(clsid);
    if (it != classes_.end() && it->second.token == token)
      classes_.erase(it);
  }
  std::optional<ClassEntry> find(const Guid& clsid) {
    std::lock_guard lock(mutex_);
    auto it = classes_.find(clsid);
    if (it == classes_.end())
      return std::nullopt;
    return it->second;
  }

  uint64_t keep(DispatchPtr object, const ProcessAddress& client) {
    std::lock_guard lock(mutex_);
    const uint64_t id = nextObject_++;
    served_[id] = Served{std::move(object), client};
    return id;
  }
  DispatchPtr served(uint64_t id) {
    std::lock_guard lock(mutex_);
    auto it = served_.find(id);
    return it == served_.end() ? nullptr : it->second.object;
  }
  void drop(uint64_t id) {
    DispatchPtr object;
    {
      std::lock_guard lock(mutex_);
      auto it = served_.find(id);
      if (it == served_.end())
        return;
      object = std::move(it->second.object);
      served_.erase(it);
    }
    // The object goes away here, outside the lock (its destructor may run server code).
  }
  // Releases the objects whose client process has ended without releasing them.
  void dropObjectsOfEndedClients() {
    std::vector<DispatchPtr> orphans;
    {
      std::lock_guard lock(mutex_);
      for (auto it = served_.begin(); it != served_.end();) {
        if (windows::isAlive(it->second.client)) {
          ++it;
          continue;
        }
        orphans.push_back(std::move(it->second.object));
        it = served_.erase(it);
      }
    }
  }

 private:
  std::mutex mutex_;
  uint64_t nextToken_ = 1;
  uint64_t nextObject_ = 1;
  std::map<Guid, ClassEntry> classes_;
  struct Served {
    DispatchPtr object;
    ProcessAddress client;
  };
  std::map<uint64_t, Served> served_;
};

}  // namespace kvn::com::detail
