#include "player/shell/registry_action_warning.h"

#include "platform/forms/message_box.h"

namespace kvn::player {

void warnRegistryActionFailed(bool writerCreated, const std::string& change,
                              const std::vector<std::filesystem::path>& files,
                              const forms::Form* owner) {
  std::string text;
  if (!writerCreated) {
    text = "Korvane could not start its media writer (strandmill, in the program folder), so " +
           change + " could not be changed.";
  } else {
    text = "Korvane could not change " + change +
           " on the desktop. Check that these files and their folders can be written:\n";
    for (const std::filesystem::path& file : files) {
      text += "\n" + file.string();
    }
  }
  forms::MsgBox(text, forms::vbOKOnly | forms::vbExclamation, "Korvane", owner);
}

}  // namespace kvn::player
