// Another program, as the forms' tests need one: sends messages to a form through the window
// directory, as any process of the user can.
//   forms_message_peer <caption> <message> <wParam> [<message> <wParam>]...
// finds the form captioned <caption> and sends it each message in turn (lParam 0), printing each
// answer on a line of its own; exits with 2 when there is no such form.
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

#include "platform/forms/form.h"
#include "platform/windows/window_directory.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 4 || argc % 2 != 0) {
    std::fprintf(stderr, "usage: forms_message_peer <caption> <message> <wParam>...\n");
    return 2;
  }
  const kvn::windows::WindowId form = kvn::windows::findWindow(kvn::forms::kFormClassName, argv[1]);
  if (!form) {
    return 2;
  }
  for (int i = 2; i + 1 < argc; i += 2) {
    const auto msg = static_cast<uint32_t>(std::strtoul(argv[i], nullptr, 0));
    const auto wParam = static_cast<uintptr_t>(std::strtoul(argv[i + 1], nullptr, 0));
    std::printf("%ld\n", static_cast<long>(kvn::windows::sendMessage(form, msg, wParam, 0)));
  }
  return 0;
}
