#pragma once
// ControlWindowSide: what the editing road (fragment marking, the job dispatcher and the time
// display) uses of the control window: its media player control, its transport, its open
// medium, its mark boxes, its position thumb and time label, its windows and its public and
// private members. The control window implements it (or hands over a small adapter) and its
// handlers call the road's classes, which never hold the window itself.
#include <filesystem>
#include <string>

namespace kvn::player {

class ControlWindowSide {
 public:
  virtual ~ControlWindowSide() = default;

  // The media player control.
  virtual double CurrentPosition() = 0;        // seconds; -1 while no position is known
  virtual double Duration() = 0;               // seconds; 0 without a medium
  virtual void setDisplaySize(long size) = 0;  // 4 fits the picture to the window
  virtual void Pause() = 0;

  // The transport: the pause button's action and its flag.
  virtual void Picture9_Click() = 0;
  virtual bool bPause() = 0;

  // The open medium: the title label's caption, current_title, current_path, FilmShortFile.
  virtual std::string Label1Caption() = 0;
  virtual std::string current_title() = 0;
  virtual std::string current_path() = 0;
  virtual std::string FilmShortFile() = 0;

  // The six mark boxes by number: Text1 to Text3 hold the begin mark (hours, minutes, seconds),
  // Text5, Text4, Text6 the end mark.
  virtual std::string markText(int box) = 0;
  virtual void setMarkText(int box, const std::string& text) = 0;

  // The position thumb Picture12 and its track Line9, in twips, and the time label Label2.
  virtual double Line9_X1() = 0;
  virtual double Line9_X2() = 0;
  virtual double Picture12_Width() = 0;
  virtual void setPicture12_Left(double twips) = 0;
  virtual void setLabel2Caption(const std::string& caption) = 0;

  // The player's windows: the control window Form4 and the video window Form1.
  virtual void hideControlWindow() = 0;
  virtual void hideVideoWindow() = 0;
  virtual void showControlWindow() = 0;
  virtual void showVideoWindow() = 0;
  // A message to the user ("Korvane" caption, warning icon).
  virtual void showWarning(const std::string& text) = 0;
  // Closes a warning that is open, so that showWarning returns.
  virtual void closeWarning() = 0;
  // The folder of the settings files, which holds status.txt and flag.txt.
  virtual std::filesystem::path settingsFolder() = 0;

  // Members of the control window.
  virtual bool& go_smjs() = 0;
  virtual std::string& glob_FilePath() = 0;
  virtual long& glob_PosBegin() = 0;
  virtual long& glob_PosEnd() = 0;
  virtual bool& InsertBOOL() = 0;
  virtual bool& traymenu() = 0;
  virtual bool& restore_allowed() = 0;
  virtual bool& just_started() = 0;
  virtual bool show_duration() = 0;
  virtual bool position_dragging() = 0;
  virtual long pending_position() = 0;
};

}  // namespace kvn::player
