#include "player/shell/media_title.h"

namespace kvn::player {

std::string fileTitleOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string shownTitleOf(const std::string& fileTitle) {
  const size_t dot = fileTitle.find('.');
  return dot == std::string::npos ? fileTitle : fileTitle.substr(0, dot);
}

}  // namespace kvn::player
