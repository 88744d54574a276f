#pragma once
// Form8: the file types dialog. Eight check boxes name media file types; "Register" makes the
// player the program that opens and plays each checked type, "UnRegister" gives each checked
// type back the command it had before. The registry work is done by one short-lived media
// writer per button action (player/media_writer/writer_session.h), which is ended before the dialog
// unloads, also when no box is checked. Every opening shows all boxes unchecked. The dialog shows a
// message only when the writer cannot be started or one of its calls fails (the desktop's files
// could not be changed).
#include <filesystem>
#include <string>

#include "platform/forms/buttons.h"
#include "platform/forms/control_array.h"
#include "platform/forms/form.h"
#include "player/media_writer/writer_session.h"

namespace kvn::player {

// The extensions of the check boxes, by index.
inline constexpr const char* kFileTypeExtensions[8] = {".asf", ".asx", ".wma",  ".avi",
                                                       ".mp3", ".wav", ".mpeg", ".wmv"};

// The command a registered type opens with: the player's program file (in double quotes when it
// holds a blank) and the shell's placeholder for the media file's long name.
std::string fileTypeCommand(const std::filesystem::path& programFile);

class Form8 : public forms::Form {
 public:
  explicit Form8(std::filesystem::path programFile);

  void Form_Load() override;
  void Command2_Click();  // "Register"
  void Command1_Click();  // "UnRegister"

  // The writer of the last button action (its process already ended).
  const WriterSession& mediaWriter() const { return media_writer; }

  forms::ControlArray<forms::CheckBox> Check1{*this, "Check1"};
  forms::CommandButton Command1{*this, "Command1"};
  forms::CommandButton Command2{*this, "Command2"};

 private:
  void runWriter(bool reg);

  std::filesystem::path programFile_;
  // Let go once its process is ended.
  WriterSession media_writer{WriterSession::ProcessHandle::inheritable,
                             WriterSession::ObjectAfterEnd::released};
};

}  // namespace kvn::player
