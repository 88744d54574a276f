#include "benchmarks/writer_client.h"

#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "interfaces/smjs.h"
#include "platform/com/activation.h"
#include "platform/system/process.h"

namespace kvn::bench {

namespace ids = kvn::interfaces::smjs;
using com::Variant;

bool registerWriter(const std::filesystem::path& program) {
  system::Process registration;
  if (system::startProcess({program.string(), "/RegServer"}, {}, registration) != 0)
    return false;
  return registration.wait(std::chrono::seconds(60)) == 0 && registration.exitCode() == 0;
}

std::string scriptLine(const std::vector<std::string>& fields) {
  std::string text;
  for (const std::string& field : fields)
    text += (text.empty() ? "" : "\t") + field;
  return text + "\n";
}

namespace {

void endWriter(int pid) {
  system::Process process;
  if (system::openProcess(pid, system::kProcessTerminate | system::kProcessSynchronize, false,
                          process) != 0)
    return;
  process.terminate(0);
  process.wait(std::chrono::seconds(30));
  process.close();
}

void putFragment(com::Dispatch& writer, const WriterFragment& f) {
  com::putProperty(writer, ids::FilePath, Variant::fromUtf8(f.path));
  com::putProperty(writer, ids::PosBegin, Variant::fromInt32(f.begin));
  com::putProperty(writer, ids::PosEnd, Variant::fromInt32(f.end));
}

}  // namespace

ProcessFigures runWriterJob(const WriterJob& job, const std::filesystem::path& scriptFile) {
  ProcessFigures figures;
  std::ofstream(scriptFile, std::ios::trunc) << job.script;
  setenv("KORVANE_UI_SCRIPT", scriptFile.c_str(), 1);
  const auto began = std::chrono::steady_clock::now();
  com::DispatchPtr writer;
  const com::HResult created = com::createObject(std::string(ids::kProgId), &writer);
  unsetenv("KORVANE_UI_SCRIPT");
  if (created != com::kOk || !writer)
    return figures;
  std::vector<Variant> id{Variant::fromInt32(0)};
  com::callMethod(*writer, ids::GetID, id);
  const int pid = id[0].toInt32().value_or(0);
  com::putProperty(*writer, ids::action, Variant::fromInt32(job.action));
  com::putProperty(*writer, ids::percentX, Variant::fromInt32(job.logoX));
  com::putProperty(*writer, ids::percentY, Variant::fromInt32(job.logoY));
  com::putProperty(*writer, ids::InsertBitmapPath, Variant::fromUtf8(job.logoPath));
  if (job.fragments.size() == 1) {
    putFragment(*writer, job.fragments.front());
  } else {
    for (const WriterFragment& f : job.fragments) {
      putFragment(*writer, f);
      com::callMethod(*writer, ids::dxPushFile);
    }
  }
  const bool ran = com::callMethod(*writer, ids::dxRip) == com::kOk;
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
  // Read before the end: the writer is no child that a wait could account for.
  if (auto live = figuresOfRunningProcess(pid))
    figures = *live;
  figures.wallSeconds = took.count();
  figures.ok = ran && figures.ok;
  writer.reset();
  if (pid > 0)
    endWriter(pid);
  return figures;
}

}  // namespace kvn::bench
