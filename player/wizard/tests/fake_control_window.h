#pragma once
// A stand-in for the control window in the editing road's tests: plain members for what the
// road reads and writes, and a log of the window and player actions in the order they happen.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "player/wizard/control_window_side.h"

namespace kvn::player::test {

class FakeControlWindow : public ControlWindowSide {
 public:
  FakeControlWindow() {
    for (int box = 1; box <= 6; ++box) {
      marks[box] = "00";
    }
  }

  double CurrentPosition() override { return position; }
  double Duration() override { return duration; }
  void setDisplaySize(long size) override { log.push_back("DisplaySize=" + std::to_string(size)); }
  void Pause() override { log.push_back("Pause"); }
  void Picture9_Click() override {
    log.push_back("Picture9_Click");
    paused = true;
  }
  bool bPause() override { return paused; }
  std::string Label1Caption() override { return label1; }
  std::string current_title() override { return title; }
  std::string current_path() override { return path; }
  std::string FilmShortFile() override { return shortFile; }
  std::string markText(int box) override { return marks[box]; }
  void setMarkText(int box, const std::string& text) override { marks[box] = text; }
  double Line9_X1() override { return 120; }
  double Line9_X2() override { return 2740; }
  double Picture12_Width() override { return 255; }
  void setPicture12_Left(double twips) override { thumbLeft = twips; }
  void setLabel2Caption(const std::string& caption) override { label2 = caption; }
  void hideControlWindow() override {
    controlVisible = false;
    log.push_back("hide Form4");
  }
  void hideVideoWindow() override {
    videoVisible = false;
    log.push_back("hide Form1");
  }
  void showControlWindow() override {
    controlVisible = true;
    log.push_back("show Form4");
  }
  void showVideoWindow() override {
    videoVisible = true;
    log.push_back("show Form1");
  }
  void showWarning(const std::string& text) override { warnings.push_back(text); }
  void closeWarning() override { log.push_back("close warning"); }
  std::filesystem::path settingsFolder() override { return folder; }
  bool& go_smjs() override { return goSmjs; }
  std::string& glob_FilePath() override { return globFilePath; }
  long& glob_PosBegin() override { return globPosBegin; }
  long& glob_PosEnd() override { return globPosEnd; }
  bool& InsertBOOL() override { return insertBool; }
  bool& traymenu() override { return trayMenu; }
  bool& restore_allowed() override { return restoreAllowed; }
  bool& just_started() override { return justStarted; }
  bool show_duration() override { return showDuration; }
  bool position_dragging() override { return dragging; }
  long pending_position() override { return pendingPosition; }

  // Whether the player is back after a job: both windows shown, tray menu and restore allowed.
  bool playerBack() const { return controlVisible && videoVisible && trayMenu && restoreAllowed; }

  // The begin and end marks as "hh:mm:ss".
  std::string beginMark() { return marks[1] + ":" + marks[2] + ":" + marks[3]; }
  std::string endMark() { return marks[5] + ":" + marks[4] + ":" + marks[6]; }
  void setBegin(const std::string& h, const std::string& m, const std::string& s) {
    marks[1] = h;
    marks[2] = m;
    marks[3] = s;
  }
  void setEnd(const std::string& h, const std::string& m, const std::string& s) {
    marks[5] = h;
    marks[4] = m;
    marks[6] = s;
  }

  double position = 0;
  double duration = 0;
  bool paused = false;
  std::string label1 = "clip";
  std::string title = "clip";
  std::string path = "/media/clip.avi";
  std::string shortFile = "clip";
  std::map<int, std::string> marks;
  double thumbLeft = -1;
  std::string label2 = "00:00:00";
  bool controlVisible = true;
  bool videoVisible = true;
  std::vector<std::string> warnings;
  std::vector<std::string> log;
  std::filesystem::path folder;
  bool goSmjs = false;
  std::string globFilePath;
  long globPosBegin = 0;
  long globPosEnd = 0;
  bool insertBool = false;
  bool trayMenu = true;
  bool restoreAllowed = true;
  bool justStarted = false;
  bool showDuration = false;
  bool dragging = false;
  long pendingPosition = 0;
};

}  // namespace kvn::player::test
