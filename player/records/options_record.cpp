#include "player/records/options_record.h"

namespace kvn::player {

const OptionsRecordInfo* optionsRecordInfo(int n) {
  if (n >= opt_key_code_first && n < opt_key_code_first + 2 * kKeyBindingCount) {
    n = (n - opt_key_code_first) % 2 == 0 ? opt_key_code_first : opt_key_shift_first;
  }
  for (const OptionsRecordInfo& info : kOptionsRecords) {
    if (info.number == n) {
      return &info;
    }
  }
  return nullptr;
}

bool flagIsOn(const std::string& text, OptionsReader reader) {
  switch (reader) {
    case OptionsReader::controlWindow:
      return numberIsOne(text);
    case OptionsReader::optionsDialog:
    case OptionsReader::wizardWindow:
      return flagOn(text);
  }
  return false;
}

namespace {

std::string defaultOf(int n) {
  const OptionsRecordInfo* info = optionsRecordInfo(n);
  return info && info->defaultText ? std::string(info->defaultText) : std::string();
}

}  // namespace

std::string OptionsFile::textOrDefault(int n) const {
  const std::string stored = file_.read(n);
  return stored.empty() ? defaultOf(n) : stored;
}

bool OptionsFile::flag(int n, OptionsReader reader) const {
  return flagIsOn(textOrDefault(n), reader);
}

std::optional<std::int32_t> OptionsFile::number(int n) const {
  if (const auto value = roundedInteger(file_.read(n))) {
    return value;
  }
  const OptionsRecordInfo* info = optionsRecordInfo(n);
  if (!info || !info->defaultText) {
    return std::nullopt;
  }
  return roundedInteger(info->defaultText);
}

bool OptionsFile::writeOrDefault(int n, const std::string& text) {
  return file_.write(n, text.empty() ? defaultOf(n) : text);
}

}  // namespace kvn::player
