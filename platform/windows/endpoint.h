#pragma once
// Endpoint: this process's local socket in the runtime folder, through which other processes
// reach its windows (the window directory) and its objects (platform/com). One per process,
// started on first use.
//
// Requests arrive on a thread of their connection and are handed to the GUI thread (the thread of
// the Qt application object, or the thread that first used the endpoint when there is none),
// where the handler of their channel runs; the connection's thread writes the answer back, so a
// peer that does not read its answer holds up neither the GUI thread nor other peers. Only peers
// of the same user are served, at most 64 connections at a time (16 of one peer process); a
// request frame must arrive whole, and an answer be taken, within 30 s (scaled in the sanitizer
// build), else the connection is dropped.
//
// A call waits for its answer. On the GUI thread the wait keeps handling incoming requests (and
// nothing else), so processes that call each other do not deadlock. A call fails at once when the
// peer process is gone or dies before answering, and after timeoutMs when one is given.
//
// Channels whose handler is marked one-at-a-time (objects: one call runs to its end before the
// next is taken, even while it shows modal dialogs) hold back their further requests until the
// running one returns; other channels (windows) are served during it.
//
// Message format: a frame is a 32-bit little-endian length and that many bytes: format version,
// kind (call, answer, post), channel, then the channel's own bytes.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/windows/process_address.h"

namespace kvn::windows {

enum class Channel : uint8_t { window = 1, object = 2 };

// Handles one request on the GUI thread and returns the answer's bytes (ignored for posts).
// `senderProcessId` is the process that sent it, as the kernel tells (this process's own id for
// its own requests).
using RequestHandler =
    std::function<std::string(const std::string& request, int32_t senderProcessId)>;

inline constexpr int kNoTimeout = -1;

// Installs the handler of a channel (replacing an earlier one) and starts the endpoint.
void setRequestHandler(Channel channel, RequestHandler handler, bool oneAtATime);
// Makes sure this process's endpoint is listening (publishing a window or a class does this).
void startEndpoint();
// Sends a request to another process (or this one) and waits for its answer; nothing when the
// process is gone, the connection breaks or the time runs out.
std::optional<std::string> call(const ProcessAddress& process, Channel channel,
                                const std::string& request, int timeoutMs);
// Hands a request over without waiting for any answer; false when it could not be delivered.
bool post(const ProcessAddress& process, Channel channel, const std::string& request);
// Whether the calling thread is the one that runs the handlers.
bool onHandlerThread();

}  // namespace kvn::windows
