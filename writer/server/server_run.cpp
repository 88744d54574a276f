#include "writer/server/server_run.h"

#include <unistd.h>

#include <QApplication>
#include <QFontDatabase>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "interfaces/smjs.h"
#include "platform/com/activation.h"
#include "platform/system/command_line.h"
#include "writer/server/command_line_scan.h"
#include "writer/server/job_runner.h"
#include "writer/server/server_module.h"
#include "writer/server/server_registration.h"
#include "writer/server/smjs.h"

namespace kvn::writer {

namespace {

std::string programPath(const char* argv0) {
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec)
    path = std::filesystem::absolute(argv0, ec);
  return path.string();
}

int runServer(int argc, char** argv) {
  QApplication app(argc, argv);
  // The font database fills from the system's font configuration on a thread of its own while
  // the player sets the job up, so the job's first dialog does not wait for it (the database's
  // functions are thread-safe); then the runner makes ready what its dialogs show.
  std::thread fonts([] {
    QFontDatabase::families();
    if (JobRunner* runner = jobRunner())
      runner->prepare();
  });
  // The monitor alone ends the server; a job's last window (a message box) closing must not.
  app.setQuitOnLastWindowClosed(false);
  ServerModule module([] {
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                              Qt::QueuedConnection);
  });
  module.startMonitor();
  com::ClassObjectRegistration classObject(
      com::Guid::fromText(interfaces::smjs::kClsid),
      [&module]() -> com::DispatchPtr { return std::make_shared<SMJS>(&module); },
      com::ClassScope::localServer);
  app.exec();
  fonts.join();
  classObject.revoke();
  std::this_thread::sleep_for(ServerModule::kExitPause);
  return 0;
}

}  // namespace

int strandmillMain(int argc, char** argv) {
  std::vector<std::string> arguments(argv, argv + argc);
  if (!arguments.empty())
    arguments[0] = programPath(argv[0]);
  switch (scanCommandLine(system::joinCommandLine(arguments))) {
    case ServerMode::regServer:
      return registerServer(programPath(argv[0])) == 0 ? 0 : 1;
    case ServerMode::unregServer:
      return unregisterServer(programPath(argv[0])) == 0 ? 0 : 1;
    case ServerMode::runServer:
      break;
  }
  return runServer(argc, argv);
}

}  // namespace kvn::writer
