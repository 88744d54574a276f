// A second process for the registry tests: runs registry operations given as arguments on the
// store named by KORVANE_REGISTRY and writes one result line per operation to a file.
//   registry_probe <out file> <operation>...
// Operations, fields separated by '|', roots HKCR, HKCU, HKLM, HKU, data in hexadecimal:
//   get|ROOT|path|name            → "<result> <kind> <hex data>"
//   set|ROOT|path|name|kind|hex   → "<result>"   (creates the key when missing)
//   setmany|ROOT|path|prefix|n    → "<result>"   (n DWORD values prefix0.., one call each)
//   open|ROOT|path                → "<result> <stored path>"
//   enum|ROOT|path                → "<result> <subkey>,<subkey>,..."
//   delkey|ROOT|path, deltree|ROOT|path, delvalue|ROOT|path|name → "<result>"
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/registry/registry.h"

namespace {

using namespace kvn::registry;

std::vector<std::string> fields(const std::string& text) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, '|')) {
    parts.push_back(part);
  }
  if (!text.empty() && text.back() == '|') {
    parts.emplace_back();
  }
  return parts;
}

Root rootOf(const std::string& text) {
  if (text == "HKCR") {
    return Root::ClassesRoot;
  }
  if (text == "HKLM") {
    return Root::LocalMachine;
  }
  if (text == "HKU") {
    return Root::Users;
  }
  return Root::CurrentUser;
}

std::string hex(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  char digits[3];
  for (auto byte : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", byte);
    text += digits;
  }
  return text;
}

std::vector<std::uint8_t> unhex(const std::string& text) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

std::string run(const std::vector<std::string>& f) {
  const std::string& op = f.at(0);
  const Root root = rootOf(f.at(1));
  const std::string& path = f.at(2);
  Key key;
  if (op == "get") {
    Value value;
    Result result = openKey(root, path, key, kKeyRead);
    if (result == 0) {
      result = key.queryValue(f.at(3), value);
    }
    return std::to_string(result) + " " + std::to_string(static_cast<unsigned>(value.kind)) + " " +
           hex(value.data);
  }
  if (op == "set") {
    Result result = createKey(root, path, key);
    if (result == 0) {
      result = key.setValue(f.at(3), static_cast<ValueKind>(std::stoul(f.at(4))), unhex(f.at(5)));
    }
    return std::to_string(result);
  }
  if (op == "setmany") {
    Result result = createKey(root, path, key);
    const int count = std::stoi(f.at(4));
    for (int i = 0; i < count && result == 0; ++i) {
      result = key.setDword(f.at(3) + std::to_string(i), static_cast<std::uint32_t>(i));
    }
    return std::to_string(result);
  }
  if (op == "open") {
    const Result result = openKey(root, path, key);
    return std::to_string(result) + " " + key.path();
  }
  if (op == "enum") {
    Result result = openKey(root, path, key);
    std::string names;
    std::string name;
    for (std::uint32_t i = 0; result == 0; ++i) {
      result = key.enumSubKey(i, name);
      if (result == 0) {
        names += (i ? "," : "") + name;
      }
    }
    return std::to_string(result) + " " + names;
  }
  if (op == "delkey") {
    return std::to_string(deleteKey(root, path));
  }
  if (op == "deltree") {
    return std::to_string(deleteTree(root, path));
  }
  if (op == "delvalue") {
    Result result = openKey(root, path, key);
    if (result == 0) {
      result = key.deleteValue(f.at(3));
    }
    return std::to_string(result);
  }
  return "unknown";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    return 2;
  }
  std::string lines;
  for (int i = 2; i < argc; ++i) {
    lines += run(fields(argv[i])) + "\n";
  }
  const std::string partial = std::string(argv[1]) + ".part";
  std::ofstream(partial) << lines;
  return std::rename(partial.c_str(), argv[1]) == 0 ? 0 : 1;
}
