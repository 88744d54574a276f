#include "player/shell/options_action.h"

#include "interfaces/smjs.h"
#include "platform/desktop/xdg_folders.h"
#include "platform/system/command_line.h"
#include "platform/system/files.h"
#include "player/shell/form1.h"
#include "player/shell/form4.h"
#include "player/shell/registry_action_warning.h"

namespace kvn::player {

namespace smjs = interfaces::smjs;

std::string sessionStartCommand(const std::filesystem::path& programFile) {
  return system::joinCommandLine({programFile.string(), "/START"});
}

bool applyStartWithSession(WriterSession& media_writer, bool on,
                           const std::filesystem::path& programFile) {
  const bool created = media_writer.create();
  bool done = created;
  if (on) {
    done = media_writer.put(smjs::RegisterExtPath, sessionStartCommand(programFile)) && done;
    done = media_writer.call(smjs::RegisterStartup) && done;
  } else {
    done = media_writer.call(smjs::RestoreStartup) && done;
  }
  media_writer.end();
  return done;
}

ControlSettings runOptionsAction(OptionsActionTarget& target) {
  if (target.bPause && !target.bPause() && target.Picture9_Click) {
    target.Picture9_Click();
  }
  const bool controlLoaded = target.controlWindow && target.controlWindow->Loaded();
  {
    Form2 dialog(target.dialog);
    dialog.Load();
    dialog.setTopMost(true);
    dialog.Show(forms::vbModal, target.controlWindow);
    if (dialog.Loaded()) {
      dialog.Unload();
    }
  }

  const ControlSettings o = readControlSettings(target.dialog.optionsFile());
  if (controlLoaded && !target.controlWindow->Loaded()) {
    return o;  // the player closed while the dialog was open: nothing is applied, no writer runs
  }
  if (target.videoWindow) {
    target.videoWindow->setTopMost(o.always_on_top);
  }
  if (target.controlWindow) {
    target.controlWindow->setTopMost(o.always_on_top);
  }
  if (target.setAutoStart) {
    target.setAutoStart(o.auto_start);
  }
  WriterSession local(WriterSession::ProcessHandle::inheritable,
                      WriterSession::ObjectAfterEnd::kept);
  WriterSession& writer = target.media_writer ? *target.media_writer : local;
  if (!applyStartWithSession(writer, o.start_with_session, target.dialog.programFile)) {
    warnRegistryActionFailed(
        writer.created(), "whether Korvane starts at login",
        {desktop::autostartFolder() / std::string(smjs::kPlayerDesktopEntryId)},
        target.controlWindow);
  }
  return o;
}

ControlSettings runOptionsAction(Form4& form4, Form1& form1) {
  OptionsActionTarget target;
  target.dialog.programFolder = form4.programFolder();
  target.dialog.settingsFolder = form4.settingsFolder();
  target.dialog.programFile = system::programFile();
  target.dialog.controlWindow = &form4;
  target.dialog.goskin = [&form4] { form4.goskin(); };
  target.dialog.load_keys = [&form4] { form4.load_keys(); };
  target.videoWindow = &form1;
  target.controlWindow = &form4;
  target.bPause = [&form4] { return form4.bPause; };
  target.Picture9_Click = [&form4] { form4.Picture9_Click(); };
  target.setAutoStart = [&form1](bool on) { form1.MediaPlayer1().setAutoStart(on); };
  const ControlSettings o = runOptionsAction(target);
  form4.control_at_fullscreen = o.control_at_fullscreen;
  form4.auto_start = o.auto_start;
  form4.auto_fullscreen = o.auto_fullscreen;
  form4.move_also = o.move_also;
  return o;
}

}  // namespace kvn::player
