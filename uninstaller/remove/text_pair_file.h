#pragma once
// The record form of the uninstaller's small state files (the pending-operations list and the
// removal journal): each record is two texts, each followed by a NUL byte, one record after
// the other, so a record can be appended in one write.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvn::uninstaller {

using TextPair = std::pair<std::string, std::string>;

// The bytes of one record.
std::string EncodeTextPair(std::string_view first, std::string_view second);
// The records of a file (none when it cannot be read); a torn last record (a write cut short)
// is left out. `wholeLength`, when given, gets the length of the whole records.
std::vector<TextPair> ReadTextPairs(const std::filesystem::path& file,
                                    std::size_t* wholeLength = nullptr);

}  // namespace kvn::uninstaller
