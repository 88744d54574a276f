#include "player/media_writer/writer_session.h"

#include <chrono>
#include <vector>

#include "interfaces/smjs.h"
#include "platform/com/activation.h"
#include "platform/com/class_registration.h"

namespace kvn::player {

namespace smjs = interfaces::smjs;

WriterSession::~WriterSession() {
  if (media_writer && !ended_) {
    end();
  }
}

bool WriterSession::create() {
  media_writer.reset();
  writer_pid = 0;
  idAsked_ = false;
  ended_ = false;
  com::DispatchPtr made;
  if (com::failed(com::createObject(std::string(smjs::kProgId), &made)) || !made) {
    return false;
  }
  media_writer = std::move(made);
  return true;
}

system::ProcessId WriterSession::askId() {
  if (!media_writer || ended_ || idAsked_) {
    return writer_pid;
  }
  idAsked_ = true;
  std::vector<com::Variant> args{com::Variant::fromInt32(0)};
  if (com::succeeded(com::callMethod(*media_writer, smjs::GetID, args))) {
    writer_pid = args[0].toInt32().value_or(0);
  }
  return writer_pid;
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
  askId();
  ended_ = true;
  // Never end this process itself (a writer object served in-process names it).
  if (writer_pid <= 0 || writer_pid == system::currentProcessId()) {
    writer_pid = 0;
    media_writer.reset();
    return 0;
  }
  system::Process writer_process;
  if (system::openProcess(writer_pid, system::kProcessTerminate,
                          handle_ == ProcessHandle::inheritable,
                          writer_process) == system::kErrorSuccess) {
    writer_process.terminate(0);
    writer_process.close();
  }
  if (object_ == ObjectAfterEnd::released) {
    media_writer.reset();
  }
  return writer_pid;
}

void registerWriterWhenMissing(const std::filesystem::path& programFolder) {
  const std::filesystem::path writer = programFolder / kMediaWriterProgram;
  std::error_code error;
  if (com::isClassRegistered(std::string(smjs::kProgId)) ||
      !std::filesystem::exists(writer, error)) {
    return;
  }
  system::Process registration;
  if (system::startProcess(std::vector<std::string>{writer.string(), "/RegServer"},
                           system::StartOptions{}, registration) == system::kErrorSuccess) {
    registration.wait(std::chrono::seconds(60));
  }
}

}  // namespace kvn::player
