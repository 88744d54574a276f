// The player's registry actions through a real media writer process: the file types dialog
// (Register and UnRegister of the checked types, the replaced command kept in OLD, and the
// desktop's default application as the desktop's own tools see it) and the options action
// (start with the desktop session in KvnRun and in the autostart entry, also after "Cancel",
// and the settings it applies to the player's windows).
#include <signal.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <thread>

#include "platform/desktop/exec_line.h"
#include "platform/desktop/key_file.h"
#include "platform/desktop/xdg_folders.h"
#include "platform/forms/automation.h"
#include "platform/forms/ui_script.h"
#include "platform/registry/registry.h"
#include "platform/system/files.h"
#include "platform/system/process.h"
#include "player/records/options_record.h"
#include "player/records/record_file.h"
#include "player/shell/form2.h"
#include "player/shell/form8.h"
#include "player/shell/options_action.h"
#include "player/shell/tests/player_windows_fixture.h"
#include "tests/support/private_desktop.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_environment.h"

namespace kvn::player {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
namespace automation = forms::automation;

constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// True once the process has ended (a zombie counts as ended); waits at most a minute.
bool processGone(int pid) {
  for (int i = 0; i < 6000; ++i) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
      return true;
    }
    const char state = line.substr(line.rfind(')') + 2, 1)[0];
    if (state == 'Z' || state == 'X') {
      return true;
    }
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

std::string value(registry::Root root, const std::string& path, const std::string& name) {
  registry::Key key;
  if (registry::openKey(root, path, key, registry::kKeyQueryValue) != 0) {
    return "<no key>";
  }
  std::string text;
  if (key.getString(name, text) != 0) {
    return "<no value>";
  }
  return text;
}

void setValue(registry::Root root, const std::string& path, const std::string& name,
              const std::string& text) {
  registry::Key key;
  ASSERT_EQ(registry::createKey(root, path, key), 0);
  ASSERT_EQ(key.setString(name, text), 0);
}

class RegistryActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path writer = kvn::test::programFolder() / "strandmill";
    ASSERT_TRUE(fs::exists(writer)) << "the build puts strandmill in the program folder";
    system::Process reg;
    ASSERT_EQ(system::startProcess(std::vector<std::string>{writer.string(), "/RegServer"},
                                   system::StartOptions{}, reg),
              0u);
    ASSERT_EQ(reg.wait(60s), 0u);
    ASSERT_EQ(reg.exitCode(), 0);
    forms::uiScript().clear();
  }
  void TearDown() override { forms::uiScript().clear(); }

  // A file type as the desktop knows it: the extension names the type, whose open and play
  // commands start another program.
  void fileType(const std::string& ext, const std::string& type, const std::string& command) {
    setValue(registry::Root::ClassesRoot, ext, "", type);
    setValue(registry::Root::ClassesRoot, type + "\\shell\\open\\command", "", command);
    setValue(registry::Root::ClassesRoot, type + "\\shell\\play\\command", "", command);
  }
  std::string command(const std::string& type, const char* verb, const char* name = "") {
    return value(registry::Root::ClassesRoot, type + "\\shell\\" + verb + "\\command", name);
  }

  kvn::test::TempDir folder{"kvn-registry"};
  fs::path programFile() const { return folder / "korvane"; }
};

TEST_F(RegistryActionsTest,
       RegisterMakesTheCheckedTypesOpenWithThePlayerAndUnRegisterGivesThemBack) {
  fileType(".avi", "avifile", "/usr/bin/other %1");
  fileType(".mp3", "mp3file", "/usr/bin/music %1");
  fileType(".wav", "wavfile", "/usr/bin/sound %1");
  const std::string player = fileTypeCommand(programFile());
  EXPECT_EQ(player, programFile().string() + " %L");

  Form8 dialog(programFile());
  dialog.Load();
  dialog.Show();
  test::savePicture(dialog, "file_types_dialog");
  automation::click(dialog.Check1(3));  // AVI
  automation::click(dialog.Check1(4));  // MP3
  automation::click(dialog.Command2);   // Register
  EXPECT_FALSE(dialog.Loaded());
  const int pid = dialog.mediaWriter().writerPid();
  ASSERT_GT(pid, 0);
  EXPECT_NE(pid, system::currentProcessId());
  EXPECT_TRUE(processGone(pid)) << "the writer process is ended before the dialog closes";
  for (const char* verb : {"open", "play"}) {
    EXPECT_EQ(command("avifile", verb), player);
    EXPECT_EQ(command("avifile", verb, "OLD"), "/usr/bin/other %1");
    EXPECT_EQ(command("mp3file", verb), player);
    EXPECT_EQ(command("mp3file", verb, "OLD"), "/usr/bin/music %1");
    EXPECT_EQ(command("wavfile", verb), "/usr/bin/sound %1");  // not checked
  }

  // Every opening starts unchecked; UnRegister gives the AVI type back its program.
  dialog.Load();
  dialog.Show();
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(dialog.Check1(i).Value(), 0) << i;
  }
  automation::click(dialog.Check1(3));
  automation::click(dialog.Command1);  // UnRegister
  EXPECT_FALSE(dialog.Loaded());
  EXPECT_TRUE(processGone(dialog.mediaWriter().writerPid()));
  EXPECT_EQ(command("avifile", "open"), "/usr/bin/other %1");
  EXPECT_EQ(command("avifile", "play"), "/usr/bin/other %1");
  EXPECT_EQ(command("mp3file", "open"), player);
}

TEST_F(RegistryActionsTest, RegisterWithNothingCheckedStillEndsOneWriterAndChangesNothing) {
  fileType(".wmv", "wmvfile", "/usr/bin/other %1");
  Form8 dialog(programFile());
  dialog.Load();
  dialog.Show();
  automation::click(dialog.Command2);
  EXPECT_FALSE(dialog.Loaded());
  const int pid = dialog.mediaWriter().writerPid();
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(processGone(pid));
  EXPECT_EQ(command("wmvfile", "open"), "/usr/bin/other %1");
  EXPECT_EQ(command("wmvfile", "open", "OLD"), "<no value>");
}

TEST_F(RegistryActionsTest, TheOptionsDialogOpensTheFileTypesDialogModalAboveItself) {
  fileType(".asf", "asffile", "/usr/bin/other %1");
  Form2Setup setup;
  setup.programFolder = folder.path();
  setup.programFile = programFile();
  Form2 options(setup);
  options.Load();
  options.Show();
  forms::uiScript().push({"form-click", {"File types", "Check1(0)"}});
  forms::uiScript().push({"form-click", {"File types", "Command2"}});
  automation::click(options.Command3);  // returns when the file types dialog has closed
  EXPECT_EQ(forms::uiScript().pending(), 0u);
  EXPECT_EQ(forms::Form::findForm("File types"), nullptr);
  EXPECT_EQ(command("asffile", "open"), fileTypeCommand(programFile()));
  EXPECT_TRUE(options.Loaded());
}

// What a program of the desktop prints (its standard output, without the last line end).
std::string output(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
  EXPECT_EQ(process.exitCode(), 0)
      << program.toStdString() << " " << process.readAllStandardError().toStdString();
  return process.readAllStandardOutput().trimmed().toStdString();
}

// An application entry of a player that was there before us.
void installEntry(const fs::path& folder, const std::string& id, const std::string& types) {
  fs::create_directories(folder);
  kvn::test::writeFile(folder / id, "[Desktop Entry]\nType=Application\nName=" + id +
                                        "\nExec=/bin/true %f\nMimeType=" + types + "\n");
}

TEST_F(RegistryActionsTest, TheDesktopsLookupNamesThePlayerUntilUnRegisterGivesThePreviousBack) {
  kvn::test::PrivateDesktop desktop;  // no XDG_CURRENT_DESKTOP: the tools take their generic path
  for (const char* key : {".avi", ".mp3", "avifile", "mp3file"}) {
    registry::deleteTree(registry::Root::ClassesRoot, key);  // a store that knows no file type
  }
  installEntry(desktop.dataHome() / "applications", "earlier.desktop", "video/x-msvideo;");
  kvn::test::writeFile(desktop.configHome() / "mimeapps.list",
                       "[Default Applications]\nvideo/x-msvideo=earlier.desktop\n");
  installEntry(desktop.systemData() / "applications", "system.desktop", "audio/mpeg;");
  kvn::test::writeFile(desktop.systemData() / "applications/mimeapps.list",
                       "[Default Applications]\naudio/mpeg=system.desktop;\n");
  const auto defaultOf = [](const char* type) {
    return output("xdg-mime", {"query", "default", type});
  };
  ASSERT_EQ(defaultOf("video/x-msvideo"), "earlier.desktop");
  ASSERT_EQ(defaultOf("audio/mpeg"), "system.desktop");

  // The desktop's lookup checks that the entry's program is there: the built player.
  const fs::path player = kvn::test::programFolder() / "korvane";
  Form8 dialog(player);
  dialog.Load();
  dialog.Show();
  automation::click(dialog.Check1(3));  // AVI
  automation::click(dialog.Check1(4));  // MP3
  forms::uiScript().push({"message-box", {"ok"}});
  automation::click(dialog.Command2);  // Register
  EXPECT_EQ(forms::uiScript().pending(), 1u) << "no message: the registration worked";
  EXPECT_EQ(defaultOf("video/x-msvideo"), "korvane.desktop");
  EXPECT_EQ(defaultOf("audio/mpeg"), "korvane.desktop");
  EXPECT_EQ(defaultOf("audio/x-wav"), "") << "a type that was not ticked";
  const fs::path entry = desktop.dataHome() / "applications/korvane.desktop";
  EXPECT_EQ(output("desktop-file-validate", {QString::fromStdString(entry.string())}), "");
  const desktop::KeyFile entryFile(kvn::test::readFile(entry));
  EXPECT_EQ(entryFile.value("Desktop Entry", "MimeType"), "video/x-msvideo;audio/mpeg;");
  EXPECT_EQ(desktop::splitExecValue(entryFile.value("Desktop Entry", "Exec").value_or("")),
            (std::vector<desktop::ExecArgument>{{player.string()}, {"f", true}}));
  EXPECT_EQ(value(registry::Root::ClassesRoot, ".avi", ""), "<no key>") << "a fresh store stays";

  dialog.Load();
  dialog.Show();
  automation::click(dialog.Check1(3));
  automation::click(dialog.Check1(4));
  automation::click(dialog.Command1);  // UnRegister
  EXPECT_EQ(forms::uiScript().pending(), 1u);
  EXPECT_EQ(defaultOf("video/x-msvideo"), "earlier.desktop");
  EXPECT_EQ(defaultOf("audio/mpeg"), "system.desktop");
  EXPECT_EQ(kvn::test::readFile(desktop.configHome() / "mimeapps.list"),
            "[Default Applications]\nvideo/x-msvideo=earlier.desktop;\n")
      << "the system's default is not copied into the user's file";
  EXPECT_FALSE(fs::exists(entry)) << "the player's entry goes with its last type";
}

TEST_F(RegistryActionsTest, AFileTypesDialogThatChangesNothingSaysSo) {
  kvn::test::PrivateDesktop desktop;
  kvn::test::writeFile(desktop.home() / "file", "");
  setenv("XDG_CONFIG_HOME", (desktop.home() / "file").c_str(), 1);  // cannot hold mimeapps.list
  Form8 dialog(programFile());
  dialog.Load();
  dialog.Show();
  automation::click(dialog.Check1(3));
  forms::uiScript().push({"message-box", {"ok"}});
  automation::click(dialog.Command2);
  EXPECT_EQ(forms::uiScript().pending(), 0u) << "the failure is shown";
  EXPECT_FALSE(dialog.Loaded());
  EXPECT_TRUE(processGone(dialog.mediaWriter().writerPid()));
}

// The control window's side of the action as a small stand-in.
struct ControlWindowStandIn {
  forms::Form videoWindow{"Form1"};
  forms::Form controlWindow{"Form4"};
  bool bPause = false;
  int pauses = 0;
  int goskins = 0;
  std::optional<bool> autoStart;
  WriterSession media_writer{WriterSession::ProcessHandle::inheritable,
                             WriterSession::ObjectAfterEnd::kept};

  OptionsActionTarget target(const fs::path& folder) {
    OptionsActionTarget t;
    t.dialog.programFolder = folder;
    t.dialog.programFile = folder / "korvane";
    t.dialog.controlWindow = &controlWindow;
    t.dialog.goskin = [this] { ++goskins; };
    t.videoWindow = &videoWindow;
    t.controlWindow = &controlWindow;
    t.bPause = [this] { return bPause; };
    t.Picture9_Click = [this] {
      ++pauses;
      bPause = true;
    };
    t.setAutoStart = [this](bool on) { autoStart = on; };
    t.media_writer = &media_writer;
    return t;
  }
};

void writeOptions(const fs::path& file,
                  std::initializer_list<std::pair<int, const char*>> records) {
  RecordFile options(file, RecordFile::kOptionsLength);
  for (const auto& [n, text] : records) {
    options.write(n, text);
  }
}

TEST_F(RegistryActionsTest, CancelStillAppliesTheStoredSettingsAndStartWithTheSession) {
  setValue(registry::Root::CurrentUser, kRunKey, "KvnRun", "");
  writeOptions(folder / "options.cfg", {{2, "1"},
                                        {3, "1"},
                                        {4, "0"},
                                        {5, "1"},
                                        {6, "1"},
                                        {16, "4"},
                                        {17, "12"},
                                        {18, "21"},
                                        {19, "30"},
                                        {20, "/films/a.avi"},
                                        {21, "1"}});
  ControlWindowStandIn w;
  OptionsActionTarget target = w.target(folder.path());
  forms::uiScript().push({"form-click", {"", "Command1"}});  // the dialog's "Cancel"
  const ControlSettings o = runOptionsAction(target);
  EXPECT_EQ(w.pauses, 1);  // a medium that was not paused is paused, and stays paused
  EXPECT_TRUE(w.bPause);
  EXPECT_EQ(w.goskins, 0);
  EXPECT_TRUE(w.videoWindow.TopMost());
  EXPECT_TRUE(w.controlWindow.TopMost());
  EXPECT_FALSE(o.control_at_fullscreen);
  EXPECT_FALSE(o.auto_start);
  EXPECT_EQ(w.autoStart, false);
  EXPECT_TRUE(o.auto_fullscreen);
  EXPECT_TRUE(o.move_also);
  EXPECT_EQ(o.schedule_month, 4);
  EXPECT_EQ(o.schedule_day, 12);
  EXPECT_EQ(o.schedule_hour, 21);
  EXPECT_EQ(o.schedule_minute, 30);
  EXPECT_EQ(o.schedule_file, "/films/a.avi");
  EXPECT_EQ(value(registry::Root::CurrentUser, kRunKey, "KvnRun"),
            (folder / "korvane").string() + " /START");
  const int pid = w.media_writer.writerPid();
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(processGone(pid));
}

TEST_F(RegistryActionsTest, ApplyingUncheckedOptionsClearsTopMostAndTheSessionStart) {
  setValue(registry::Root::CurrentUser, kRunKey, "KvnRun", "/old/korvane /START");
  writeOptions(folder / "options.cfg", {{2, "1"}, {4, "1"}, {21, "1"}});
  ControlWindowStandIn w;
  w.bPause = true;  // already paused: left as it is
  w.videoWindow.setTopMost(true);
  w.controlWindow.setTopMost(true);
  OptionsActionTarget target = w.target(folder.path());
  forms::uiScript().push({"form-click", {"", "Check2"}});    // "Always on top" off
  forms::uiScript().push({"form-click", {"", "Label19"}});   // the Timer page
  forms::uiScript().push({"form-click", {"", "Check10"}});   // no start with the session
  forms::uiScript().push({"form-click", {"", "Command2"}});  // "Apply"
  const ControlSettings o = runOptionsAction(target);
  EXPECT_EQ(w.pauses, 0);
  EXPECT_EQ(w.goskins, 1);
  EXPECT_FALSE(w.videoWindow.TopMost());
  EXPECT_FALSE(w.controlWindow.TopMost());
  EXPECT_TRUE(o.auto_start);
  EXPECT_EQ(w.autoStart, true);
  EXPECT_TRUE(o.control_at_fullscreen);
  EXPECT_EQ(RecordFile(folder / "options.cfg", RecordFile::kOptionsLength).read(21), "0");
  EXPECT_EQ(value(registry::Root::CurrentUser, kRunKey, "KvnRun"), "");
  EXPECT_TRUE(processGone(w.media_writer.writerPid()));
}

TEST_F(RegistryActionsTest, WithoutAWriterBothActionsSaySoAndChangeNothing) {
  kvn::test::PrivateDesktop desktop;
  registry::deleteTree(registry::Root::ClassesRoot, "Strandmill.SMJS");  // the class is gone
  Form8 dialog(programFile());
  dialog.Load();
  dialog.Show();
  automation::click(dialog.Check1(3));
  forms::uiScript().push({"message-box", {"ok"}});
  automation::click(dialog.Command2);
  EXPECT_EQ(forms::uiScript().pending(), 0u) << "the missing writer is shown";
  EXPECT_FALSE(dialog.Loaded());
  EXPECT_FALSE(fs::exists(desktop.configHome() / "mimeapps.list"));

  writeOptions(folder / "options.cfg", {{21, "1"}});
  ControlWindowStandIn w;
  OptionsActionTarget target = w.target(folder.path());
  forms::uiScript().push({"form-click", {"", "Command1"}});  // "Cancel"
  forms::uiScript().push({"message-box", {"ok"}});
  runOptionsAction(target);
  EXPECT_EQ(forms::uiScript().pending(), 0u) << "the start at login could not be set";
  EXPECT_FALSE(fs::exists(desktop.configHome() / "autostart/korvane.desktop"));
}

TEST_F(RegistryActionsTest, TheAutostartEntryFollowsTheOptionAndKeepsABlankInTheProgramPath) {
  kvn::test::PrivateDesktop desktop;
  writeOptions(folder / "options.cfg", {{21, "0"}});
  ControlWindowStandIn w;
  OptionsActionTarget target = w.target(folder.path());
  const fs::path player = folder / "My Player" / "korvane";
  target.dialog.programFile = player;
  const fs::path entry = desktop.configHome() / "autostart/korvane.desktop";

  forms::uiScript().push({"form-click", {"", "Label19"}});   // the Timer page
  forms::uiScript().push({"form-click", {"", "Check10"}});   // start at login
  forms::uiScript().push({"form-click", {"", "Command2"}});  // "Apply"
  runOptionsAction(target);
  EXPECT_EQ(forms::uiScript().pending(), 0u);
  EXPECT_EQ(value(registry::Root::CurrentUser, kRunKey, "KvnRun"),
            "\"" + player.string() + "\" /START");
  ASSERT_TRUE(fs::exists(entry));
  const desktop::KeyFile entryFile(kvn::test::readFile(entry));
  EXPECT_EQ(desktop::splitExecValue(entryFile.value("Desktop Entry", "Exec").value_or("")),
            (std::vector<desktop::ExecArgument>{{player.string()}, {"/START"}}));
  EXPECT_EQ(output("desktop-file-validate", {QString::fromStdString(entry.string())}), "");

  forms::uiScript().push({"form-click", {"", "Label19"}});
  forms::uiScript().push({"form-click", {"", "Check10"}});   // no start at login
  forms::uiScript().push({"form-click", {"", "Command2"}});  // "Apply"
  runOptionsAction(target);
  EXPECT_EQ(value(registry::Root::CurrentUser, kRunKey, "KvnRun"), "");
  EXPECT_FALSE(fs::exists(entry));
}

TEST_F(RegistryActionsTest, OnThePlayersWindowsTheActionSetsTheControlWindowsMembers) {
  setValue(registry::Root::CurrentUser, kRunKey, "KvnRun", "");
  test::PlayerWindows w;
  ASSERT_TRUE(w.load());
  w.form1->Show();
  w.form4->Show();
  writeOptions(w.options(), {{2, "1"},
                             {3, "1"},
                             {4, "1"},
                             {5, "1"},
                             {6, "0"},
                             {21, "1"},
                             {16, "7"},
                             {20, "/films/b.avi"}});
  w.form4->move_also = true;
  forms::uiScript().push({"form-click", {"", "Command1"}});  // "Cancel"
  const ControlSettings o = runOptionsAction(*w.form4, *w.form1);
  EXPECT_FALSE(w.form4->control_at_fullscreen);
  EXPECT_TRUE(w.form4->auto_start);
  EXPECT_TRUE(w.form1->MediaPlayer1().AutoStart());
  EXPECT_TRUE(w.form4->auto_fullscreen);
  EXPECT_FALSE(w.form4->move_also);
  EXPECT_TRUE(w.form1->TopMost());
  EXPECT_TRUE(w.form4->TopMost());
  EXPECT_EQ(o.schedule_month, 7);
  EXPECT_EQ(o.schedule_file, "/films/b.avi");
  EXPECT_EQ(value(registry::Root::CurrentUser, kRunKey, "KvnRun"),
            system::programFile().string() + " /START");
}

TEST_F(RegistryActionsTest, QuittingWhileTheOptionsDialogIsOpenClosesItAndStartsNoWriter) {
  setValue(registry::Root::CurrentUser, kRunKey, "KvnRun", "");
  test::PlayerWindows w;
  ASSERT_TRUE(w.load());
  w.form1->Show();
  w.form4->Show();
  writeOptions(w.options(), {{21, "1"}});  // applying would start a writer for the session start
  test::OnceShownModal quitWhenOpen("Form2", [&](forms::Form&) {
    int quitKey = 232;  // as a second start's hand-over sends it
    w.form4->Form_KeyUp(quitKey, 0);
  });
  w.form4->Picture10_Click();  // returns once the dialog has closed
  EXPECT_TRUE(quitWhenOpen.acted());
  EXPECT_FALSE(quitWhenOpen.outlivedTheAct())
      << "the options dialog unloads with the control window";
  EXPECT_EQ(w.unloads, 1);
  for (forms::Form* form : forms::Form::Forms()) {
    EXPECT_NE(form->Name(), "Form2") << "the options dialog unloads with the control window";
  }
  EXPECT_EQ(value(registry::Root::CurrentUser, kRunKey, "KvnRun"), "") << "no writer ran";
}

}  // namespace
}  // namespace kvn::player
