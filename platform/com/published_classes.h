#pragma once
// Inside the object layer: the local-server class objects that processes publish in the runtime
// folder, one small file per class and server process holding the server's start time, so that
// a file left by an ended server never matches.
#include <optional>
#include <vector>

#include "platform/com/guid.h"
#include "platform/windows/process_address.h"

namespace kvn::com::detail {

void publishClass(const Guid& clsid);
void withdrawClass(const Guid& clsid);
// The live server of the class with this process id, when it has published the class.
std::optional<windows::ProcessAddress> publishedServer(const Guid& clsid, int32_t processId);
// Every live server that has published the class.
std::vector<windows::ProcessAddress> publishedServers(const Guid& clsid);

}  // namespace kvn::com::detail
