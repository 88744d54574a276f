#pragma once
// warnRegistryActionFailed tells the user that a registry action (file types, start with the
// desktop session) did not take effect, over its form: either the media writer could not be
// started, or the desktop's files (named to the user) could not be changed. `change` names what
// did not change ("the file types"); `files` are the desktop's files the writer changes for it.
#include <filesystem>
#include <string>
#include <vector>

namespace kvn::forms {
class Form;
}

namespace kvn::player {

void warnRegistryActionFailed(bool writerCreated, const std::string& change,
                              const std::vector<std::filesystem::path>& files,
                              const forms::Form* owner);

}  // namespace kvn::player
