#pragma once
// WriterSession: one short-lived media writer for a registry action of the player (file types,
// start with the desktop session). create() makes a writer object, which starts a writer
// process; put() and call() make the action's calls, each returning after its work is done;
// end() asks the writer for its process id, opens that process with the right to terminate it,
// terminates it and closes the handle. No call is made on the object after end(); the object
// itself is kept until the session is destroyed or replaced. A session that was never ended
// ends its writer when it is destroyed. The calls answer whether they succeeded; the termination
// is not checked.
//
// warnRegistryActionFailed tells the user that an action did not take effect, over its form:
// either the writer could not be started, or the desktop's files (named to the user) could not
// be changed.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/com/dispatch.h"
#include "platform/com/variant.h"
#include "platform/system/process.h"

namespace kvn::forms {
class Form;
}

namespace kvn::player {

inline constexpr const char* kMediaWriterProgId = "Strandmill.SMJS";
inline constexpr const char* kMediaWriterProgram = "strandmill";

class WriterSession {
 public:
  WriterSession() = default;
  ~WriterSession();
  WriterSession(const WriterSession&) = delete;
  WriterSession& operator=(const WriterSession&) = delete;

  // Creates a new writer object (an object held before is let go). False when the writer class
  // cannot be created.
  bool create();
  bool created() const { return media_writer != nullptr; }
  // False when there is no object, it was ended, or the call failed.
  bool put(com::DispId id, const com::Variant& value);
  bool put(com::DispId id, const std::string& text);
  bool call(com::DispId id);
  // Ends the writer process; returns the id the writer gave (0 when it gave none).
  system::ProcessId end();
  system::ProcessId writerPid() const { return writer_pid; }

 private:
  com::DispatchPtr media_writer;
  system::ProcessId writer_pid = 0;
  bool ended_ = false;
};

// Registers the media writer of the program folder (strandmill /RegServer, waited for) when its
// class is missing, as the player registers its own classes at start; an installation leaves
// it to the first start. Nothing happens when there is no writer program there.
void registerWriterWhenMissing(const std::filesystem::path& programFolder);

// `change` names what did not change ("the file types"); `files` are the desktop's files the
// writer changes for it.
void warnRegistryActionFailed(bool writerCreated, const std::string& change,
                              const std::vector<std::filesystem::path>& files,
                              const forms::Form* owner);

}  // namespace kvn::player
