#pragma once
// Small text routines of the logo position picker's temporary file.
#include <string>

namespace kvn::player {

// The system's temporary folder with its trailing separator; empty when it cannot be read or
// does not fit in 254 characters.
std::string get_temp_path();
// A copy of `text` with every NUL character removed.
std::string strip_nulls(const std::string& text);

}  // namespace kvn::player
