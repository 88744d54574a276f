#include "player/shell/tests/player_windows_fixture.h"

#include "tests/support/test_environment.h"

namespace kvn::player::test {

void PlayerWindows::copyBuiltSkins() {
  std::filesystem::copy(
      kvn::test::programFolder() / "Skins", folder / "Skins",
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

std::filesystem::path savePicture(const forms::Form& form, const std::string& name) {
  const auto folder = kvn::test::programFolder().parent_path() / "test-pictures";
  std::filesystem::create_directories(folder);
  const auto file = folder / (name + ".png");
  forms::renderFormToPng(form, file.string());
  return file;
}

}  // namespace kvn::player::test
