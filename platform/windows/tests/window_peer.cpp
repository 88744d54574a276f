// A helper process for the window directory tests: publishes one window with the class and
// caption given on its command line and answers a few test messages.
#include <signal.h>
#include <sys/prctl.h>

#include <QCoreApplication>
#include <fstream>
#include <string>

#include "platform/windows/tests/peer_messages.h"
#include "platform/windows/window_directory.h"

using namespace kvn::windows;

int main(int argc, char** argv) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive the test that started it
  QCoreApplication app(argc, argv);
  if (argc < 3)
    return 2;
  const std::string marker = argc > 3 ? argv[3] : "";
  std::unique_ptr<WindowRegistration> window;
  window = std::make_unique<WindowRegistration>(
      argv[1], argv[2],
      [&](uint32_t msg, uintptr_t wParam, intptr_t lParam) -> intptr_t {
        switch (msg) {
          case test::kDouble:
            return static_cast<intptr_t>(wParam) * 2;
          case test::kWriteMarker: {
            std::ofstream(marker) << "handled " << wParam;
            return 1;
          }
          case test::kCallBack: {
            // Calls back into the sender's window while the sender waits for this answer.
            const WindowId sender = findWindow(test::kSenderClass, nullptr);
            return sendMessage(sender, test::kDouble, wParam, lParam) + 1;
          }
          case test::kQuit:
            app.quit();
            return 0;
        }
        return -1;
      },
      [&](const std::string& caption) { window->setCaption("peer: " + caption); });
  return app.exec();
}
