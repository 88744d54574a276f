#pragma once
// Form4: the player's skinned control window (the "remote"). A borderless window without a
// title whose face is the skin's background picture; it carries the transport buttons, the
// position and volume sliders, the time display, the fragment marks, the playlist and the panel
// buttons, and owns the tray icon. Loaded right after the video window; its load and unload run
// in a fixed order (Form_Load, Form_Unload) and read and write options.cfg.
//
// Its members are defined by concern: form4.cpp (design, load and unload, tray icon and
// dragging), form4_skin.cpp, form4_buttons.cpp (transport and panel buttons), form4_keys.cpp,
// form4_sliders.cpp (position and volume sliders, the playlist's resize grip),
// form4_playlist.cpp (with scheduled playback) and form4_editing.cpp (the editing road's side).
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/dispatch.h"
#include "platform/forms/buttons.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/line.h"
#include "platform/forms/lists.h"
#include "platform/forms/menu.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/text_box.h"
#include "platform/forms/timer.h"
#include "platform/forms/tray_icon.h"
#include "player/shell/playback_flags.h"
#include "player/shell/schedule.h"
#include "player/shell/skin.h"
#include "player/wizard/editing_road.h"

namespace kvn::player {

class Form1;
class Form4Side;

// The help page, in the program folder.
inline constexpr char kHelpFileName[] = "kvn.html";

struct Form4Setup {
  // The folder of the skins and the help page.
  std::filesystem::path programFolder;
  // The folder of the settings files (settings_folder.h); empty: the program folder.
  std::filesystem::path settingsFolder;
  std::string commandLine;
  // Creates the wizard object by its class name "KVN.CWizard"; an empty result stops the load.
  std::function<com::DispatchPtr()> createWizard;
  // Unloads the wizard window (and its status window) when the control window unloads.
  std::function<void()> unloadWizardWindow;
  // Runs when the window has unloaded (the player then ends).
  std::function<void()> unloaded;
  // The local time that scheduled playback compares; empty: the desktop's clock.
  LocalClock clock;
};

class Form4 : public forms::Form {
  PlaybackFlags flags_;  // playing, stopped, bPause, just_started

 public:
  Form4(Form1& form1, Form4Setup setup);
  ~Form4() override;

  // Loads the window (Form_Load); false when the load stopped for want of a wizard object.
  bool load();

  // Public members.
  bool traymenu = true;
  bool HaltCaution = false;
  bool control_at_fullscreen = true;
  bool auto_start = false;
  bool auto_fullscreen = false;
  bool move_also = false;
  long plX = 0, plY = 0;
  bool& bPause = flags_.bPause;
  std::string FilmShortFile;
  long CurrentVolume = 0;
  bool bmute = false;
  bool InsertBOOL = false;
  bool go_smjs = false;
  std::string glob_FilePath;
  long glob_PosBegin = 0, glob_PosEnd = 0;

  // Public methods.
  bool SetTrayIcon(int mode, const QIcon& icon, const std::string& tip);
  void load_keys();
  void goskin();
  void next_playlist_item();
  void Picture1_Click();
  void Picture10_Click();
  void Picture7_Click();
  void Picture9_Click();
  void Picture11_Click();

  // Handlers.
  void Form_Load() override;
  void Form_Unload(int& Cancel) override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Form_KeyUp(int& KeyCode, int Shift) override;
  void Form_MouseDown(int Button, int Shift, float X, float Y) override;
  void Form_MouseMove(int Button, int Shift, float X, float Y) override;
  void Form_OLEDragDrop(const std::vector<std::string>& Files, int Button, int Shift, float X,
                        float Y) override;
  void Picture8_Click();
  void Picture2_MouseMove();
  void Picture3_MouseMove();
  void Picture4_MouseMove();
  void Picture6_MouseMove();
  void restore_hover_buttons();
  void Picture5_Click();
  void Picture14_Click();  // opens the help page with the desktop's browser
  void Picture15_Click();
  void Picture16_Click();
  void Picture12_MouseDown(int Button, int Shift, float X, float Y);
  void Picture12_MouseMove(int Button, int Shift, float X, float Y);
  void Picture12_MouseUp(int Button, int Shift, float X, float Y);
  void Picture13_MouseDown(int Button, int Shift, float X, float Y);
  void Picture13_MouseMove(int Button, int Shift, float X, float Y);
  void Picture13_MouseUp(int Button, int Shift, float X, float Y);
  void Picture17_MouseDown(int Button, int Shift, float X, float Y);
  void Picture17_MouseMove(int Button, int Shift, float X, float Y);
  void Picture17_MouseUp(int Button, int Shift, float X, float Y);
  void Label2_Click();
  void Label2_MouseMove();
  void Command1_Click();
  void Command2_Click();
  void Text_LostFocus(int box);  // Text1_LostFocus to Text6_LostFocus
  void Timer1_Timer();
  void Timer2_Timer();
  void load_playlist();
  void save_playlist();
  void add_files_Click();
  void clear_items_Click();
  void clear_playlist_Click();
  void repeat_Click();
  void List1_DblClick();
  void List1_MouseUp(int Button, int Shift, float X, float Y);

  // State that the other windows and tests read.
  const PlaybackFlags& playbackFlags() const { return flags_; }
  PlaybackFlags& playbackFlags() { return flags_; }
  const std::string& currentPath() const { return current_path; }
  const std::string& currentTitle() const { return current_title; }
  int hoverCode() const { return hover_code; }
  bool playlistExpanded() const { return playlist_expanded; }
  const com::DispatchPtr& wizardObject() const { return wizard; }
  long scheduleMonth() const { return schedule_month; }
  const std::filesystem::path& programFolder() const { return setup_.programFolder; }
  const std::filesystem::path& settingsFolder() const {
    return setup_.settingsFolder.empty() ? setup_.programFolder : setup_.settingsFolder;
  }
  bool& restoreAllowed() { return restore_allowed; }
  bool showDuration() const { return show_duration; }
  bool positionDragging() const { return position_dragging; }
  long pendingPosition() const { return pending_position; }
  bool volumeDragging() const { return volume_dragging; }
  bool gripDragging() const { return grip_dragging; }
  long expandedHeight() const { return expanded_height; }
  int seekStep() const { return seek_step; }
  // The playlist: entry i (1-based) of both lists is row i - 1 of List1.
  long playlistCount() const { return playlist_count; }
  long playlistCurrent() const { return playlist_current; }
  bool playlistRepeat() const { return playlist_repeat; }
  const std::string& playlistName(long entry) const { return playlist_names.at(entry); }
  const std::string& playlistPath(long entry) const { return playlist_paths.at(entry); }
  const forms::TrayIcon& trayIcon() const { return tray_; }
  // The editing road of the window's wizard object; null outside the window's life.
  EditingRoad* editingRoad() const { return road_.get(); }
  // The mark boxes by number, Text1 to Text6.
  forms::TextBox& markBox(int box);
  // A picture box by its number, Picture1 to Picture18.
  forms::PictureBox& picture(int number);

  // Controls.
  forms::TimerControl Timer1{*this, "Timer1"};
  forms::TimerControl Timer2{*this, "Timer2"};
  forms::Line Line1{*this, "Line1"}, Line2{*this, "Line2"}, Line3{*this, "Line3"},
      Line4{*this, "Line4"}, Line5{*this, "Line5"}, Line6{*this, "Line6"}, Line7{*this, "Line7"},
      Line8{*this, "Line8"}, Line9{*this, "Line9"}, Line10{*this, "Line10"},
      Line11{*this, "Line11"}, Line12{*this, "Line12"}, Line13{*this, "Line13"};
  forms::Label Label1{*this, "Label1"};
  forms::Label Label2{*this, "Label2"};
  forms::Label Label3{*this, "Label3"}, Label4{*this, "Label4"}, Label5{*this, "Label5"},
      Label6{*this, "Label6"};
  forms::TextBox Text1{*this, "Text1"}, Text2{*this, "Text2"}, Text3{*this, "Text3"},
      Text4{*this, "Text4"}, Text5{*this, "Text5"}, Text6{*this, "Text6"};
  forms::CommandButton Command1{*this, "Command1"};
  forms::CommandButton Command2{*this, "Command2"};
  forms::ListBox List1{*this, "List1", -1, 2};
  forms::PictureBox Picture2{*this, "Picture2"}, Picture3{*this, "Picture3"},
      Picture4{*this, "Picture4"}, Picture6{*this, "Picture6"};
  forms::PictureBox Picture7{*this, "Picture7"}, Picture8{*this, "Picture8"},
      Picture9{*this, "Picture9"}, Picture11{*this, "Picture11"};
  forms::PictureBox Picture12{*this, "Picture12"}, Picture13{*this, "Picture13"};
  forms::PictureBox Picture10{*this, "Picture10"}, Picture14{*this, "Picture14"},
      Picture15{*this, "Picture15"};
  forms::PictureBox Picture5{*this, "Picture5"}, Picture16{*this, "Picture16"},
      Picture1{*this, "Picture1"};
  forms::PictureBox Picture17{*this, "Picture17"}, Picture18{*this, "Picture18"};
  forms::Menu men{*this, "men", "men"};
  forms::Menu add_files{men, "add_files", "Add file(s) to playlist"};
  forms::Menu clear_items{men, "clear_items", "Clear selected item(s)"};
  forms::Menu clear_playlist{men, "clear_playlist", "Clear playlist"};
  forms::Menu repeat{men, "repeat", "Toggle repeat"};

 private:
  void design();
  bool mediumOpen();
  void hover(int code);
  void setTitle(const std::string& fileTitle, const std::string& path);
  // After an open: when the medium could not be played, tells the user (the title label and
  // its tool tip, the tray's notice), puts the time display back to zero and returns true.
  bool tellIfUnplayable(const std::string& path);
  void applyColors(const SkinColors& colors);
  void applyKnobVolume();
  void takeFocus();
  void runBinding(int j);
  void insert_playlist_slot(long n);
  void remove_playlist_slot(long n);
  void insertAtInsertionPoint(const std::string& name, const std::string& path);
  void updatePendingPosition();
  // Saves the playlist and the settings and removes the tray icon, once (unload steps 1 to 3).
  void saveSettings();
  void unloadOptionsDialog();

  Form1& form1_;
  Form4Setup setup_;
  forms::TrayIcon tray_{*this};
  bool wizardMissing_ = false;
  bool settings_saved_ = false;
  bool quit_pending_ = false;  // a quit came during a job; the unload follows the job

  // Private state.
  com::DispatchPtr wizard;
  std::unique_ptr<Form4Side> side_;
  std::unique_ptr<EditingRoad> road_;
  bool restore_allowed = true;
  int fragment_count = 0;
  bool playlist_expanded = false;
  long expanded_height = 2565;
  std::array<std::string, 10> key_codes, key_modifiers;
  std::string seek_step_text;
  int seek_step = 1;
  std::string current_path, current_title;
  int hover_code = 0;
  bool position_dragging = false, volume_dragging = false, show_duration = false;
  long position_drag_x = 0;
  long pending_position = 0;
  bool grip_dragging = false;
  long grip_offset = 0;
  long volume_drag_y = 0;
  // Entry 0 of both lists exists and holds nothing.
  std::vector<std::string> playlist_names{""}, playlist_paths{""};
  long playlist_count = 0;
  bool playlist_repeat = true;
  long playlist_current = 0;
  long unplayable_in_a_row_ = 0;  // playlist entries that could not be played, one after another
  std::string drop_list;
  long schedule_month = 0, schedule_day = 0, schedule_hour = 0, schedule_minute = 0;
  std::string schedule_file;
};

}  // namespace kvn::player
