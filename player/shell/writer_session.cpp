#include "player/shell/writer_session.h"

#include <vector>

#include "interfaces/smjs.h"
#include "platform/com/activation.h"

namespace kvn::player {

WriterSession::~WriterSession() {
  if (media_writer && !ended_) {
    end();
  }
}

bool WriterSession::create() {
  media_writer.reset();
  writer_pid = 0;
  ended_ = false;
  com::DispatchPtr made;
  if (com::failed(com::createObject(kMediaWriterProgId, &made)) || !made) {
    return false;
  }
  media_writer = std::move(made);
  return true;
}

bool WriterSession::put(com::DispId id, const com::Variant& value) {
  return media_writer && !ended_ && com::succeeded(com::putProperty(*media_writer, id, value));
}

bool WriterSession::put(com::DispId id, const std::string& text) {
  return put(id, com::Variant::fromUtf8(text));
}

bool WriterSession::call(com::DispId id) {
  return media_writer && !ended_ && com::succeeded(com::callMethod(*media_writer, id));
}

system::ProcessId WriterSession::end() {
  if (!media_writer || ended_) {
    return 0;
  }
  ended_ = true;
  std::vector<com::Variant> args{com::Variant::fromInt32(0)};
  if (com::succeeded(com::callMethod(*media_writer, interfaces::smjs::GetID, args))) {
    writer_pid = args[0].toInt32().value_or(0);
  }
  // Never end this process itself (a writer object served in-process names it).
  if (writer_pid <= 0 || writer_pid == system::currentProcessId()) {
    return writer_pid;
  }
  system::Process writer_process;
  if (system::openProcess(writer_pid, system::kProcessTerminate, true, writer_process) ==
      system::kErrorSuccess) {
    writer_process.terminate(0);
    writer_process.close();
  }
  return writer_pid;
}

}  // namespace kvn::player
