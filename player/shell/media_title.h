#pragma once
// Titles of a medium: the file title is the path's text after its last folder separator (the
// whole text when it holds none); the shown title is the file title cut before its first "."
// ("clip.part1.avi" shows "clip"), and a file title without a "." is shown whole.
#include <string>

namespace kvn::player {

std::string fileTitleOf(const std::string& path);
std::string shownTitleOf(const std::string& fileTitle);

}  // namespace kvn::player
