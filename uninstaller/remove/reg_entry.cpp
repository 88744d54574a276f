#include "uninstaller/remove/reg_entry.h"

#include "platform/system/text.h"

namespace kvn::uninstaller {
namespace {

namespace reg = kvn::registry;

constexpr std::size_t kMaxKeyPart = 259;

std::optional<reg::Root> RootOf(const std::string& text) {
  if (text == "HKCR") {
    return reg::Root::ClassesRoot;
  }
  if (text == "HKCU") {
    return reg::Root::CurrentUser;
  }
  if (text == "HKLM") {
    return reg::Root::LocalMachine;
  }
  if (text == "HKU") {
    return reg::Root::Users;
  }
  return std::nullopt;
}

}  // namespace

void SplitKeyPath(const std::string& path, std::string& parent, std::string& last) {
  const std::size_t at = path.rfind('\\');
  if (at == std::string::npos) {
    parent.clear();
    last = path;
    return;
  }
  parent = path.substr(0, at);
  last = path.substr(at + 1);
}

std::optional<reg::Root> RegEntry::Accept(const std::string& rootText, std::string& keyPath) const {
  const auto root = RootOf(rootText);
  if (!root) {
    return std::nullopt;
  }
  while (!keyPath.empty() && keyPath.back() == '\\') {
    keyPath.pop_back();
  }
  if (keyPath.empty() || keyPath.front() == '\\' || keyPath.find("\\\\") != std::string::npos) {
    return std::nullopt;  // an empty name
  }
  std::string parent, last;
  SplitKeyPath(keyPath, parent, last);
  if (parent.size() > kMaxKeyPart || last.size() > kMaxKeyPart) {
    return std::nullopt;
  }
  if ((parent.empty() && rootText != "HKCR") || kvn::system::equalsIgnoringCase(last, "SOFTWARE")) {
    return std::nullopt;
  }
  return root;
}

bool RegEntry::DeleteKey(const std::string& line) {
  std::string rootText, keyPath;
  fields_.First(line, rootText);
  fields_.Next(keyPath);
  const auto root = Accept(rootText, keyPath);
  if (!root) {
    return false;
  }
  reg::deleteKey(*root, keyPath);
  return true;
}

bool RegEntry::DeleteValue(const std::string& line) {
  std::string rootText, keyPath, valueName;
  fields_.First(line, rootText);
  fields_.Next(keyPath);
  fields_.Next(valueName);
  const auto root = Accept(rootText, keyPath);
  if (!root) {
    return false;
  }
  reg::Key key;
  if (reg::openKey(*root, keyPath, key, reg::kKeyWrite) == kvn::system::kErrorSuccess) {
    key.deleteValue(valueName);
  }
  return true;
}

}  // namespace kvn::uninstaller
