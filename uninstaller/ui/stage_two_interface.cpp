#include "uninstaller/ui/stage_two_interface.h"

#include "platform/win32ui/message_loop.h"
#include "platform/win32ui/message_numbers.h"
#include "platform/win32ui/resources.h"
#include "platform/win32ui/window.h"
#include "uninstaller/app/application.h"
#include "uninstaller/app/texts.h"
#include "uninstaller/thread/app_exception.h"
#include "uninstaller/ui/main_window.h"
#include "uninstaller/ui/resources.h"
#include "uninstaller/ui/window.h"

namespace kvn::uninstaller {
namespace {

namespace ui = kvn::win32ui;

// The registered class, unregistered again when the interface ends.
class ClassRegistration {
 public:
  explicit ClassRegistration(WindowClass& windowClass) { windowClass.Register(); }
  ~ClassRegistration() { ui::UnregisterClass(kApplicationName, UninstallerInstance()); }
  ClassRegistration(const ClassRegistration&) = delete;
  ClassRegistration& operator=(const ClassRegistration&) = delete;
};

class Interface : public StageTwoInterface {
 public:
  Interface(WindowClass& windowClass, RemoveThread::Options removal)
      : registration_(windowClass), main_(std::move(removal)) {}
  MainWindow& Main() { return main_; }

 private:
  // Destroyed in reverse: the window before its class.
  ClassRegistration registration_;
  MainWindow main_;
};

}  // namespace

std::unique_ptr<StageTwoInterface> BuildStageTwoInterface(RemoveThread::Options removal) {
  const ui::HINSTANCE instance = UninstallerInstance();
  const ui::HICON large = ui::LoadIcon(instance, ui::MAKEINTRESOURCE(kProgramIcon));
  const ui::HICON small = ui::LoadIcon(instance, ui::MAKEINTRESOURCE(kProgramIcon));
  WindowClass windowClass(ui::CS_HREDRAW | ui::CS_VREDRAW, kApplicationName,
                          ui::LoadCursor(nullptr, ui::MAKEINTRESOURCE(ui::IDC_ARROW)),
                          reinterpret_cast<ui::HBRUSH>(static_cast<ui::UINT_PTR>(1)), instance,
                          large, small);
  auto interface = std::make_unique<Interface>(windowClass, std::move(removal));
  MainWindow& main = interface->Main();
  if (!main.Create(0, kApplicationName, GetText(1001).c_str(), 0, 0, 200, 46,
                   ui::LoadMenu(instance, ui::MAKEINTRESOURCE(kMainMenu)), instance)) {
    throw WinException(static_cast<std::int32_t>(ui::GetLastError()),
                       "Can't create application window");
  }
  ui::PostMessage(main.window, IDM_CONFIRM, 0, 0);
  return interface;
}

}  // namespace kvn::uninstaller
