#pragma once
// Text conversions. The narrow ("ANSI") text of the player, the writer and the uninstaller is
// UTF-8 here, so no character of a path is lost; UTF-16 (std::u16string) appears only where an
// interface explicitly carries wide text, such as automation strings.
#include <string>
#include <string_view>

namespace kvn::system {

// UTF-8 → UTF-16. Malformed sequences (bad lead or continuation bytes, overlong forms,
// encoded surrogates, values above U+10FFFF) each become U+FFFD; nothing else is dropped.
std::u16string utf8ToUtf16(std::string_view text);

// UTF-16 → UTF-8. An unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);

// ASCII case folding, as registry names and file-type extensions compare: 'A'..'Z' become
// 'a'..'z'; every other byte (UTF-8 sequences included) stays as it is.
std::string asciiLower(std::string_view text);
bool equalsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace kvn::system
