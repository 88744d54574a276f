#pragma once
// PrivateDesktop: a home and XDG folders of the test's own, for as long as the object lives.
// HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CONFIG_DIRS and XDG_DATA_DIRS name fresh folders
// (the system ones too, so that nothing installed on the machine answers for the desktop), and
// XDG_CURRENT_DESKTOP and DESKTOP_SESSION are unset, so the desktop's tools take their generic
// path. Child processes started meanwhile inherit it all; the destructor restores the variables.
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"

namespace kvn::test {

class PrivateDesktop {
 public:
  PrivateDesktop();
  ~PrivateDesktop();
  PrivateDesktop(const PrivateDesktop&) = delete;
  PrivateDesktop& operator=(const PrivateDesktop&) = delete;

  std::filesystem::path home() const { return root_ / "home"; }
  std::filesystem::path configHome() const { return root_ / "home/.config"; }
  std::filesystem::path dataHome() const { return root_ / "home/.local/share"; }
  std::filesystem::path systemConfig() const { return root_ / "etc/xdg"; }
  std::filesystem::path systemData() const { return root_ / "usr/share"; }

 private:
  TempDir root_{"kvn-desktop"};
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace kvn::test
