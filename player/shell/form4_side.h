#pragma once
// Form4Side: what the editing road (fragment marks, job dispatcher, time display) sees of the
// control window: its player control, transport, open medium, mark boxes, position thumb, time
// label, windows and members.
#include "player/wizard/control_window_side.h"

namespace kvn::player {

class Form1;
class Form4;

class Form4Side : public ControlWindowSide {
 public:
  Form4Side(Form4& form4, Form1& form1) : form4_(form4), form1_(form1) {}

  double CurrentPosition() override;
  double Duration() override;
  void setDisplaySize(long size) override;
  void Pause() override;
  void Picture9_Click() override;
  bool bPause() override;
  std::string Label1Caption() override;
  std::string current_title() override;
  std::string current_path() override;
  std::string FilmShortFile() override;
  std::string markText(int box) override;
  void setMarkText(int box, const std::string& text) override;
  double Line9_X1() override;
  double Line9_X2() override;
  double Picture12_Width() override;
  void setPicture12_Left(double twips) override;
  void setLabel2Caption(const std::string& caption) override;
  void hideControlWindow() override;
  void hideVideoWindow() override;
  void showControlWindow() override;
  void showVideoWindow() override;
  void showWarning(const std::string& text) override;
  void closeWarning() override;
  std::filesystem::path settingsFolder() override;
  bool& go_smjs() override;
  std::string& glob_FilePath() override;
  long& glob_PosBegin() override;
  long& glob_PosEnd() override;
  bool& InsertBOOL() override;
  bool& traymenu() override;
  bool& restore_allowed() override;
  bool& just_started() override;
  bool show_duration() override;
  bool position_dragging() override;
  long pending_position() override;

 private:
  Form4& form4_;
  Form1& form1_;
};

}  // namespace kvn::player
