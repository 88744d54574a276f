#include "player/shell/writer_session.h"

#include <chrono>
#include <vector>

#include "interfaces/smjs.h"
#include "platform/com/activation.h"
#include "platform/com/class_registration.h"
#include "platform/forms/message_box.h"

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

void registerWriterWhenMissing(const std::filesystem::path& programFolder) {
  const std::filesystem::path writer = programFolder / kMediaWriterProgram;
  std::error_code error;
  if (com::isClassRegistered(kMediaWriterProgId) || !std::filesystem::exists(writer, error)) {
    return;
  }
  system::Process registration;
  if (system::startProcess(std::vector<std::string>{writer.string(), "/RegServer"},
                           system::StartOptions{}, registration) == system::kErrorSuccess) {
    registration.wait(std::chrono::seconds(60));
  }
}

void warnRegistryActionFailed(bool writerCreated, const std::string& change,
                              const std::vector<std::filesystem::path>& files,
                              const forms::Form* owner) {
  std::string text;
  if (!writerCreated) {
    text = "Korvane could not start its media writer (strandmill, in the program folder), so " +
           change + " could not be changed.";
  } else {
    text = "Korvane could not change " + change +
           " on the desktop. Check that these files and their folders can be written:\n";
    for (const std::filesystem::path& file : files) {
      text += "\n" + file.string();
    }
  }
  forms::MsgBox(text, forms::vbOKOnly | forms::vbExclamation, "Korvane", owner);
}

}  // namespace kvn::player
