#pragma once
// WriterSession: one short-lived media writer of the player, for one editing job or one
// registry action (file types, start with the desktop session). create() makes a new writer
// object of the writer's class, which starts a writer process (an object held before is let go);
// askId() asks the writer for its process id (GetID); put() and call() make the calls, each
// returning after its work is done; end() asks the id when it was not asked yet, opens that
// process with the right to terminate it, terminates it and closes the handle, once. No call is
// made on the object after end(); the termination is not checked. A session that was never ended
// ends its writer when it is destroyed.
//
// What differs between the player's uses is given at construction: whether the process handle
// is opened inheritable, and whether the object is kept after end() (until the next create() or
// the session's end) or let go at once. An object whose process cannot be ended (the writer gave
// no id, or named this process, as an object served in-process does) is let go at once, so that
// a writer still running ends by itself once idle.
//
// registerWriterWhenMissing registers the media writer of the program folder (strandmill
// /RegServer, waited for) when its class is missing, as the player registers its own classes at
// start; an installation leaves it to the first start. Nothing happens when there is no writer
// program there.
#include <filesystem>
#include <string>

#include "platform/com/dispatch.h"
#include "platform/com/variant.h"
#include "platform/system/process.h"

namespace kvn::player {

// The writer's program file in the program folder.
inline constexpr const char* kMediaWriterProgram = "strandmill";

class WriterSession {
 public:
  enum class ProcessHandle { inheritable, notInheritable };
  enum class ObjectAfterEnd { kept, released };

  WriterSession(ProcessHandle handle, ObjectAfterEnd object) : handle_(handle), object_(object) {}
  ~WriterSession();
  WriterSession(const WriterSession&) = delete;
  WriterSession& operator=(const WriterSession&) = delete;

  // Creates a new writer object (an object held before is let go). False when the writer class
  // cannot be created.
  bool create();
  bool created() const { return media_writer != nullptr; }
  // Asks GetID once; the id, 0 when the writer gave none.
  system::ProcessId askId();
  // False when there is no object, it was ended, or the call failed.
  bool put(com::DispId id, const com::Variant& value);
  bool put(com::DispId id, const std::string& text);
  bool call(com::DispId id);
  // Ends the writer process; returns the id the writer gave (0 when it gave none).
  system::ProcessId end();
  bool ended() const { return ended_; }

  system::ProcessId writerPid() const { return writer_pid; }
  const com::DispatchPtr& object() const { return media_writer; }

 private:
  ProcessHandle handle_;
  ObjectAfterEnd object_;
  com::DispatchPtr media_writer;
  system::ProcessId writer_pid = 0;
  bool idAsked_ = false;
  bool ended_ = false;
};

void registerWriterWhenMissing(const std::filesystem::path& programFolder);

}  // namespace kvn::player
