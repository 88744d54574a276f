// The control window's transport buttons (play, stop, pause, open) and its panel buttons.
#include "player/shell/form4.h"

#include <QSystemTrayIcon>
#include <cmath>

#include "platform/desktop/open_document.h"
#include "platform/forms/open_file_dialog.h"
#include "player/shell/form1.h"
#include "player/shell/media_title.h"
#include "player/shell/options_action.h"
#include "player/shell/window_reach.h"

namespace kvn::player {

namespace {

constexpr float kCollapsedHeight = 890;
constexpr float kListTop = 875;
// The active image of each idle image: Play, Stop, Pause, Open.
int activeOf(int idle) {
  return idle == 2 ? 7 : idle == 3 ? 8 : idle == 4 ? 9 : 11;
}

}  // namespace

// ---- transport ----

bool Form4::mediumOpen() {
  mediaplayer::MediaPlayer& player = form1_.MediaPlayer1();
  return player.ReadyState() != 0 && !player.FileName().empty();
}

void Form4::Picture7_Click() {
  mediaplayer::MediaPlayer& player = form1_.MediaPlayer1();
  if (playStep(flags_, mediumOpen())) {
    if (auto_fullscreen) {
      player.setDisplaySize(3);
      if (control_at_fullscreen) {
        setTopMost(true);
        Show();
      }
    }
    player.Play();
  }
  takeFocus();
}

void Form4::Picture8_Click() {
  mediaplayer::MediaPlayer& player = form1_.MediaPlayer1();
  if (flags_.playing && !flags_.bPause && mediumOpen()) {
    player.Pause();
    stopStep(flags_, true);
    player.setContainerVisible(false);
    player.setCurrentPosition(0);
    Picture12.setLeft(Line11.X1());
  }
  takeFocus();
}

void Form4::Picture9_Click() {
  mediaplayer::MediaPlayer& player = form1_.MediaPlayer1();
  switch (pauseStep(flags_, mediumOpen())) {
    case PauseAction::pause:
      player.Pause();
      break;
    case PauseAction::resume:
      player.Play();
      break;
    case PauseAction::none:
      break;
  }
  takeFocus();
}

void Form4::Picture11_Click() {
  mediaplayer::MediaPlayer& player = form1_.MediaPlayer1();
  HaltCaution = true;
  player.setDisplaySize(4);
  player.setContainerVisible(false);
  forms::OpenFileRequest request;
  request.owner = this;
  request.filters = {
      {"Media Types",
       "*.avi;*.mpg;*.mpeg;*.asf;*.wmv;*.wma;*.mp3;*.wav;*.mov;*.qt;*.aiff;*.au;*.snd;*.mid;*.divx;"
       "*.vob;*.vcd;*.bmp;*.jpg;*.tga;*.gif;*.mpe;*.m1v;*.mp2;*.mpv2;*.mp2v;*.mpa;*.m3u;*.mid;"
       "*.midi;*.rmi;*.ivf;*.aif;*.aifc;*.aiff;*.wvx;*.asx;*.wm;*.mov;*.qt;*.wax;*.au;*.snd"},
      {"All Files", "*.*"}};
  request.filterIndex = 1;
  request.title = "Korvane - Open Media";
  request.maxFile = 256;
  const forms::OpenFileResult chosen = forms::GetOpenFileName(request);
  std::error_code ec;
  if (chosen.ok && !chosen.file.empty() && std::filesystem::is_regular_file(chosen.file, ec)) {
    player.Open(chosen.file);
    Picture12.setLeft(Line11.X1());
    setTitle(chosen.fileTitle.empty() ? fileTitleOf(chosen.file) : chosen.fileTitle, chosen.file);
    tellIfUnplayable(chosen.file);
    flags_.bPause = false;
    form1_.Show();
    Picture7_Click();
  }
  openEndStep(flags_);
  HaltCaution = false;
  takeFocus();
}

bool Form4::tellIfUnplayable(const std::string& path) {
  mediaplayer::MediaPlayer& player = form1_.MediaPlayer1();
  if (player.isOpen()) {
    return false;
  }
  // Told briefly and without a box that waits for an answer, so a playlist can go on.
  const std::string reason = player.lastError().empty() ? "it cannot be read" : player.lastError();
  Label1.setCaption("Cannot play: " + fileTitleOf(path));
  Label1.setToolTipText("Korvane cannot play " + path + ": " + reason);
  Label2.setCaption("00:00:00");
  if (tray_.shown()) {
    tray_.qtIcon()->showMessage("Korvane",
                                QString::fromStdString("Cannot play " + path + ": " + reason),
                                QSystemTrayIcon::Warning, 4000);
  }
  return true;
}

void Form4::setTitle(const std::string& fileTitle, const std::string& path) {
  current_title = FilmShortFile = fileTitle;
  current_path = path;
  current_title = shownTitleOf(current_title);
  Label1.setCaption(current_title);
  Label1.setToolTipText(current_title);
  for (int box = 1; box <= 6; ++box) {
    markBox(box).setText("00");
  }
}

void Form4::hover(int code) {
  restore_hover_buttons();
  picture(code).setVisible(false);
  picture(activeOf(code)).setVisible(true);
  hover_code = code;
}

void Form4::Picture2_MouseMove() {
  hover(2);
}
void Form4::Picture3_MouseMove() {
  hover(3);
}
void Form4::Picture4_MouseMove() {
  hover(4);
}
void Form4::Picture6_MouseMove() {
  hover(6);
}

void Form4::restore_hover_buttons() {
  if (hover_code == 0) {
    return;
  }
  picture(hover_code).setVisible(true);
  picture(activeOf(hover_code)).setVisible(false);
  hover_code = 0;
}

// ---- panel buttons ----

void Form4::Picture1_Click() {
  form1_.Unload();
  Unload();
}

void Form4::Picture5_Click() {
  hideOrMinimise(*this);
}

void Form4::Picture16_Click() {
  hideOrMinimise(form1_);
  hideOrMinimise(*this);
}

void Form4::Picture14_Click() {
  // The result is not looked at: without the page or a browser nothing more happens.
  desktop::openDocument(setup_.programFolder / kHelpFileName);
}

void Form4::Picture15_Click() {
  if (playlist_expanded) {
    expanded_height = std::lround(Height());
    setHeight(kCollapsedHeight);
    playlist_expanded = false;
    return;
  }
  playlist_expanded = true;
  setHeight(static_cast<float>(expanded_height));
  Picture17.setTop(Height() - Picture17.Height() + 20);
  List1.setTop(kListTop);
  List1.setHeight(Height() - Picture17.Height() - 855 - 20);
}

void Form4::Label2_Click() {
  show_duration = !show_duration;
}

void Form4::Label2_MouseMove() {
  restore_hover_buttons();
}

void Form4::Picture10_Click() {
  const ControlSettings applied = runOptionsAction(*this, form1_);
  schedule_month = applied.schedule_month;
  schedule_day = applied.schedule_day;
  schedule_hour = applied.schedule_hour;
  schedule_minute = applied.schedule_minute;
  schedule_file = applied.schedule_file;
}

}  // namespace kvn::player
