#include "player/shell/tests/player_windows_fixture.h"

#include "platform/mediaplayer/tests/eventually.h"
#include "tests/support/test_environment.h"

namespace kvn::player::test {

void PlayerWindows::copyBuiltSkins() {
  std::filesystem::copy(
      kvn::test::programFolder() / "Skins", folder / "Skins",
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

OnceShownModal::OnceShownModal(std::string name, std::function<void(forms::Form&)> act)
    : name_(std::move(name)), act_(std::move(act)) {
  QObject::connect(&poll_, &QTimer::timeout, [this] {
    for (forms::Form* form : forms::Form::Forms()) {
      if (form->Name() != name_ || !form->showingModal()) {
        continue;
      }
      if (!acted_) {
        acted_ = true;
        acting_ = true;  // the act may run the event loop, and this timer with it
        act_(*form);
        acting_ = false;
        afterAct_ = QDeadlineTimer(mediaplayer::kGenerousWait);
      } else if (!acting_ && afterAct_.hasExpired()) {
        outlived_ = true;
        form->Unload();
      }
      return;
    }
    if (acted_) {
      poll_.stop();  // the form closed after the act
    }
  });
  poll_.start(10);
}

std::filesystem::path savePicture(const forms::Form& form, const std::string& name) {
  const auto folder = kvn::test::programFolder().parent_path() / "test-pictures";
  std::filesystem::create_directories(folder);
  const auto file = folder / (name + ".png");
  forms::renderFormToPng(form, file.string());
  return file;
}

}  // namespace kvn::player::test
