#include "player/shell/form8.h"

#include "interfaces/smjs.h"
#include "platform/desktop/xdg_folders.h"
#include "platform/forms/units.h"
#include "platform/system/command_line.h"
#include "player/shell/registry_action_warning.h"

namespace kvn::player {

namespace smjs = interfaces::smjs;

namespace {
constexpr forms::Colour kFace = forms::RGB(0xF7, 0xF7, 0xF7);
constexpr const char* kCaptions[8] = {"ASF", "ASX", "WMA", "AVI", "MP3", "WAV", "MPEG", "WMV"};
}  // namespace

std::string fileTypeCommand(const std::filesystem::path& programFile) {
  return system::joinCommandLine({programFile.string()}) + " %L";
}

Form8::Form8(std::filesystem::path programFile)
    : Form("Form8"), programFile_(std::move(programFile)) {
  setCaption("File types");
  setBorderStyle(forms::vbFixedToolWindow);
  setMinButton(false);
  setMaxButton(false);
  setBackColor(kFace);
  setClientSize(2775, 3720);
  setStartUpPosition(forms::vbStartUpManual);
  for (int i = 0; i < 8; ++i) {
    forms::CheckBox& box = Check1.Load(i);
    box.Move(240, 240 + 360 * i, 2295, 255);
    box.setCaption(kCaptions[i]);
    box.setBackColor(kFace);
  }
  Command1.Move(240, 3240, 1095, 315);
  Command1.setCaption("UnRegister");
  Command2.Move(1560, 3240, 975, 315);
  Command2.setCaption("Register");
  Command1.Click = [this] { Command1_Click(); };
  Command2.Click = [this] { Command2_Click(); };
}

void Form8::Form_Load() {
  for (auto& [index, box] : Check1) {
    box->setValue(0);
  }
}

void Form8::Command2_Click() {
  runWriter(true);
}

void Form8::Command1_Click() {
  runWriter(false);
}

void Form8::runWriter(bool reg) {
  Command1.setEnabled(false);
  Command2.setEnabled(false);
  const bool created = media_writer.create();
  bool done = created;
  const std::string command = fileTypeCommand(programFile_);
  for (int i = 0; i < 8; ++i) {
    if (Check1(i).Value() != 1) {
      continue;
    }
    bool called = media_writer.put(smjs::Ext, std::string(kFileTypeExtensions[i]));
    if (reg) {
      called = media_writer.put(smjs::RegisterExtPath, command) && called;
      called = media_writer.call(smjs::RegisterExt) && called;
    } else {
      called = media_writer.call(smjs::RestoreExt) && called;
    }
    done = done && called;
  }
  media_writer.end();
  if (!done) {
    const std::string entry(smjs::kPlayerDesktopEntryId);
    warnRegistryActionFailed(created, "the file types",
                             {desktop::mimeAppsListFile(), desktop::applicationsFolder() / entry},
                             this);
  }
  Command1.setEnabled(true);
  Command2.setEnabled(true);
  Unload();
}

}  // namespace kvn::player
