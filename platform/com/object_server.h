#pragma once
// Inside the object layer: the object channel of a process that serves local-server classes:
// creation, name lookups, calls and releases from proxies, run on the GUI thread one at a time;
// and a periodic release of the objects whose client process has ended.
namespace kvn::com::detail {

// Installs the channel's handler (once).
void serveObjectRequests();

}  // namespace kvn::com::detail
