#pragma once
// Opens a file with the desktop's default program for its type (the help file, a written
// clip). Returns false when the file does not exist or no program could be started.
#include <string>

namespace kvn::forms {

bool openWithDefaultProgram(const std::string& path);

}  // namespace kvn::forms
