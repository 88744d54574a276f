#pragma once
// Inside the object layer: creating an object in a server process and the proxy that stands for
// it (see activation.h for how calls through it behave).
#include "platform/com/dispatch.h"
#include "platform/com/guid.h"
#include "platform/windows/process_address.h"

namespace kvn::com::detail {

// Asks the server to create an object of the class and hands back a proxy on it.
HResult createOn(const windows::ProcessAddress& server, const Guid& clsid, DispatchPtr* object);

}  // namespace kvn::com::detail
