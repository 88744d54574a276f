#include "player/shell/form4_side.h"

#include "platform/forms/message_box.h"

#include "player/shell/form1.h"
#include "player/shell/form4.h"
#include "player/wizard/form3.h"

namespace kvn::player {

double Form4Side::CurrentPosition() {
  mediaplayer::MediaPlayer& player = form1_.MediaPlayer1();
  return player.isOpen() ? player.CurrentPosition() : -1;
}
double Form4Side::Duration() {
  return form1_.MediaPlayer1().Duration();
}
void Form4Side::setDisplaySize(long size) {
  form1_.MediaPlayer1().setDisplaySize(static_cast<int>(size));
}
void Form4Side::Pause() {
  form1_.MediaPlayer1().Pause();
}
void Form4Side::Picture9_Click() {
  form4_.Picture9_Click();
}
bool Form4Side::bPause() {
  return form4_.bPause;
}
std::string Form4Side::Label1Caption() {
  return form4_.Label1.Caption();
}
std::string Form4Side::current_title() {
  return form4_.currentTitle();
}
std::string Form4Side::current_path() {
  return form4_.currentPath();
}
std::string Form4Side::FilmShortFile() {
  return form4_.FilmShortFile;
}
std::string Form4Side::markText(int box) {
  return box >= 1 && box <= 6 ? form4_.markBox(box).Text() : std::string();
}
void Form4Side::setMarkText(int box, const std::string& text) {
  if (box >= 1 && box <= 6) {
    form4_.markBox(box).setText(text);
  }
}
double Form4Side::Line9_X1() {
  return form4_.Line9.X1();
}
double Form4Side::Line9_X2() {
  return form4_.Line9.X2();
}
double Form4Side::Picture12_Width() {
  return form4_.Picture12.Width();
}
void Form4Side::setPicture12_Left(double twips) {
  form4_.Picture12.setLeft(static_cast<float>(twips));
}
void Form4Side::setLabel2Caption(const std::string& caption) {
  form4_.Label2.setCaption(caption);
}
void Form4Side::hideControlWindow() {
  form4_.Hide();
}
void Form4Side::hideVideoWindow() {
  form1_.Hide();
}
void Form4Side::showControlWindow() {
  form4_.Show();
}
void Form4Side::showVideoWindow() {
  form1_.Show();
}
void Form4Side::showWarning(const std::string& text) {
  // A job's warning belongs to the wizard window, which is back on top after the job.
  const forms::Form* wizard = forms::Form::findForm(Form3::kCaption);
  const forms::Form* owner = wizard && wizard->Visible() ? wizard : &form4_;
  forms::MsgBox(text, forms::vbExclamation, "Korvane", owner);
}
void Form4Side::closeWarning() {
  forms::closeMessageBoxes();
}
std::filesystem::path Form4Side::settingsFolder() {
  return form4_.settingsFolder();
}
bool& Form4Side::go_smjs() {
  return form4_.go_smjs;
}
std::string& Form4Side::glob_FilePath() {
  return form4_.glob_FilePath;
}
long& Form4Side::glob_PosBegin() {
  return form4_.glob_PosBegin;
}
long& Form4Side::glob_PosEnd() {
  return form4_.glob_PosEnd;
}
bool& Form4Side::InsertBOOL() {
  return form4_.InsertBOOL;
}
bool& Form4Side::traymenu() {
  return form4_.traymenu;
}
bool& Form4Side::restore_allowed() {
  return form4_.restoreAllowed();
}
bool& Form4Side::just_started() {
  return form4_.playbackFlags().just_started;
}
bool Form4Side::show_duration() {
  return form4_.showDuration();
}
bool Form4Side::position_dragging() {
  return form4_.positionDragging();
}
long Form4Side::pending_position() {
  return form4_.pendingPosition();
}

}  // namespace kvn::player
