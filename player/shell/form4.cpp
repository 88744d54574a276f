#include "player/shell/form4.h"

#include <QFrame>
#include <QSystemTrayIcon>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "platform/desktop/open_document.h"
#include "platform/forms/message_box.h"
#include "platform/forms/open_file_dialog.h"
#include "platform/forms/screens.h"
#include "platform/forms/window_messages.h"
#include "player/records/options_record.h"
#include "player/records/record_file.h"
#include "player/shell/control_settings.h"
#include "player/shell/form1.h"
#include "player/shell/form4_side.h"
#include "player/shell/key_bindings.h"
#include "player/shell/main_app.h"
#include "player/shell/media_title.h"
#include "player/shell/options_action.h"
#include "player/shell/player_icon.h"
#include "player/shell/playlist_file.h"
#include "player/shell/slider_math.h"
#include "player/shell/window_reach.h"

namespace kvn::player {
namespace {

using forms::RGB;

constexpr float kCollapsedHeight = 890;
constexpr float kListTop = 875;
constexpr float kLeastExpandedHeight = 2565;
constexpr float kMostHeight = 5130;
constexpr forms::Colour kFaceColour = RGB(0x15, 0x19, 0x22);
constexpr forms::Colour kDesignGreen = 49152;
constexpr forms::Colour kWhite = RGB(255, 255, 255);
constexpr forms::Colour kBlack = RGB(0, 0, 0);
constexpr forms::Colour kLightGrey = 14737632;
// How long the notice of an unplayable playlist entry shows before the next entry opens.
constexpr int kUnplayableNoticeMs = 1500;

// The active image of each idle image: Play, Stop, Pause, Open.
int activeOf(int idle) {
  return idle == 2 ? 7 : idle == 3 ? 8 : idle == 4 ? 9 : 11;
}

}  // namespace

Form4::Form4(Form1& form1, Form4Setup setup)
    : Form("Form4"), form1_(form1), setup_(std::move(setup)) {
  design();
}

Form4::~Form4() = default;

void Form4::design() {
  setBorderStyle(forms::vbBSNone);
  setCaption("");
  setIcon(playerIcon());
  setBackColor(kFaceColour);
  setKeyPreview(true);
  setClientSize(5130, 855);
  Move(3105, 4950);

  Timer1.setInterval(100);
  Timer1.Timer = [this] { Timer1_Timer(); };
  Timer2.setInterval(50000);
  Timer2.Timer = [this] { Timer2_Timer(); };

  Label1.Move(120, 60, 2625, 195);
  Label1.setCaption("Korvane");
  Label1.setFont("Arial", 8.25, true);
  Label1.setForeColor(kWhite);
  Label1.setBackColor(kBlack);
  Label2.Move(2085, 540, 645, 195);
  Label2.setCaption("00:00:00");
  Label2.setAlignment(2);
  Label2.setFont("DejaVu Sans Condensed", 7, true);  // eight digits fit the label
  Label2.setForeColor(kWhite);
  Label2.setBackColor(kBlack);
  Label2.Click = [this] { Label2_Click(); };
  Label2.MouseMove = [this](int, int, float, float) { Label2_MouseMove(); };
  const float separatorLefts[4] = {3490, 3800, 4455, 4755};
  forms::Label* separators[4] = {&Label3, &Label4, &Label5, &Label6};
  for (int i = 0; i < 4; ++i) {
    separators[i]->Move(separatorLefts[i], 150, 60, 195);
    separators[i]->setCaption(":");
    separators[i]->setAlignment(2);
    separators[i]->setFont("Arial", 8.25, true);
    separators[i]->setForeColor(kWhite);
    separators[i]->setBackColor(kDesignGreen);
  }
  // Text1 to Text3 hold the begin mark, Text5, Text4, Text6 the end mark, left to right.
  const float markLefts[6] = {3240, 3550, 3860, 4515, 4200, 4815};
  for (int box = 1; box <= 6; ++box) {
    forms::TextBox& field = markBox(box);
    field.Move(markLefts[box - 1], 150, 250, 195);
    field.setText("00");
    field.setFont("Arial", 8.25, true);
    field.setBorderStyle(0);
    field.setAlignment(2);
    field.setMaxLength(2);
    field.setForeColor(kWhite);
    field.setBackColor(kDesignGreen);
    field.LostFocus = [this, box] { Text_LostFocus(box); };
  }
  Command1.Move(3320, 370, 735, 210);
  Command1.setCaption("Begin");
  Command1.Click = [this] { Command1_Click(); };
  Command2.Move(4275, 370, 735, 210);
  Command2.setCaption("End");
  Command2.Click = [this] { Command2_Click(); };
  for (forms::CommandButton* button : {&Command1, &Command2}) {
    button->setStyle(1);
    button->setFont("DejaVu Sans", 6.75, true);
    button->setBackColor(RGB(0x34, 0x3e, 0x51));
    button->setForeColor(kWhite);
  }
  List1.Move(120, 960, 4935, 450);
  List1.setFont("Arial", 8.25, true);
  List1.setForeColor(kWhite);
  List1.setBackColor(kDesignGreen);
  List1.DblClick = [this] { List1_DblClick(); };
  List1.MouseUp = [this](int b, int s, float x, float y) { List1_MouseUp(b, s, x, y); };
  // Files dropped on the list are taken as if dropped on the window.
  List1.setOLEDropMode(1);
  List1.OLEDragDrop = [this](const std::vector<std::string>& files, int b, int s, float x,
                             float y) { Form_OLEDragDrop(files, b, s, x, y); };
  setOLEDropMode(1);
  if (auto* frame = qobject_cast<QFrame*>(List1.widget())) {
    frame->setFrameShape(QFrame::NoFrame);  // the list lies flat on the skin's face
  }

  struct PictureDesign {
    forms::PictureBox* box;
    float left, top, width, height;
    const char* tip;
    bool visible;
  };
  const PictureDesign designs[] = {
      {&Picture2, 120, 525, 380, 225, "", true},
      {&Picture3, 600, 525, 380, 225, "", true},
      {&Picture4, 1080, 525, 380, 225, "", true},
      {&Picture6, 1560, 525, 430, 225, "", true},
      {&Picture7, 120, 525, 380, 225, "Play", false},
      {&Picture8, 600, 525, 380, 225, "Stop", false},
      {&Picture9, 1080, 525, 380, 225, "Pause", false},
      {&Picture11, 1560, 525, 430, 225, "Open", false},
      {&Picture12, 120, 270, 255, 200, "Position", true},
      {&Picture13, 2880, 480, 180, 200, "Volume", true},
      {&Picture10, 3200, 600, 660, 195, "", true},
      {&Picture14, 3900, 600, 465, 195, "", true},
      {&Picture15, 4400, 600, 690, 195, "", true},
      {&Picture5, 4700, 0, 130, 135, "", true},
      {&Picture16, 4850, 0, 130, 135, "", true},
      {&Picture1, 5000, 0, 130, 135, "", true},
      {&Picture17, 0, 1440, 5205, 240, "", true},
      {&Picture18, 0, 1680, 5205, 240, "", false},
  };
  for (const PictureDesign& d : designs) {
    d.box->Move(d.left, d.top, d.width, d.height);
    d.box->setBackColor(kFaceColour);
    d.box->setToolTipText(d.tip);
    d.box->setVisible(d.visible);
  }
  for (forms::PictureBox* active : {&Picture7, &Picture8, &Picture9, &Picture11}) {
    active->ZOrder(0);  // the active images lie on top of the idle ones
    active->setMousePointer(99);
    active->setMouseIcon(QCursor(Qt::PointingHandCursor));
  }
  Picture7.Click = [this] { Picture7_Click(); };
  Picture8.Click = [this] { Picture8_Click(); };
  Picture9.Click = [this] { Picture9_Click(); };
  Picture11.Click = [this] { Picture11_Click(); };
  Picture2.MouseMove = [this](int, int, float, float) { Picture2_MouseMove(); };
  Picture3.MouseMove = [this](int, int, float, float) { Picture3_MouseMove(); };
  Picture4.MouseMove = [this](int, int, float, float) { Picture4_MouseMove(); };
  Picture6.MouseMove = [this](int, int, float, float) { Picture6_MouseMove(); };
  Picture12.MouseDown = [this](int b, int s, float x, float y) { Picture12_MouseDown(b, s, x, y); };
  Picture12.MouseMove = [this](int b, int s, float x, float y) { Picture12_MouseMove(b, s, x, y); };
  Picture12.MouseUp = [this](int b, int s, float x, float y) { Picture12_MouseUp(b, s, x, y); };
  Picture12.Resize = [this] {
    if (Picture12.Width() != 255) {
      Picture12.setWidth(255);  // the thumb keeps its width whatever the skin's picture
    }
  };
  Picture13.MouseDown = [this](int b, int s, float x, float y) { Picture13_MouseDown(b, s, x, y); };
  Picture13.MouseMove = [this](int b, int s, float x, float y) { Picture13_MouseMove(b, s, x, y); };
  Picture13.MouseUp = [this](int b, int s, float x, float y) { Picture13_MouseUp(b, s, x, y); };
  for (forms::PictureBox* grip : {&Picture17, &Picture18}) {
    grip->MouseDown = [this](int b, int s, float x, float y) { Picture17_MouseDown(b, s, x, y); };
    grip->MouseMove = [this](int b, int s, float x, float y) { Picture17_MouseMove(b, s, x, y); };
    grip->MouseUp = [this](int b, int s, float x, float y) { Picture17_MouseUp(b, s, x, y); };
  }
  Picture1.Click = [this] { Picture1_Click(); };
  Picture5.Click = [this] { Picture5_Click(); };
  Picture10.Click = [this] { Picture10_Click(); };
  Picture14.Click = [this] { Picture14_Click(); };
  Picture15.Click = [this] { Picture15_Click(); };
  Picture16.Click = [this] { Picture16_Click(); };

  const forms::Colour frameDark = RGB(0x08, 0x0a, 0x0e);
  const forms::Colour frameLight = RGB(0x3c, 0x46, 0x5a);
  const struct {
    forms::Line* line;
    float x1, y1, x2, y2;
    forms::Colour colour;
  } lines[] = {
      {&Line1, 5160, 840, 0, 840, frameDark},      {&Line2, 0, 0, 5160, 0, frameDark},
      {&Line3, 0, 0, 0, 860, frameDark},           {&Line4, 5120, 0, 5120, 840, frameDark},
      {&Line5, 30, 30, 30, 830, frameLight},       {&Line6, 30, 30, 5100, 30, frameLight},
      {&Line7, 5090, 40, 5090, 820, frameLight},   {&Line8, 30, 810, 5100, 810, frameLight},
      {&Line9, 120, 360, 2740, 360, kLightGrey},   {&Line10, 2970, 120, 2970, 720, kWhite},
      {&Line11, 120, 345, 2740, 345, kLightGrey},  {&Line12, 120, 375, 2740, 375, kLightGrey},
      {&Line13, 2955, 120, 2955, 720, kLightGrey},
  };
  for (const auto& l : lines) {
    l.line->setPoints(l.x1, l.y1, l.x2, l.y2);
    l.line->setBorderColor(l.colour);
  }

  add_files.Click = [this] { add_files_Click(); };
  clear_items.Click = [this] { clear_items_Click(); };
  clear_playlist.Click = [this] { clear_playlist_Click(); };
  repeat.Click = [this] { repeat_Click(); };
}

forms::TextBox& Form4::markBox(int box) {
  forms::TextBox* boxes[6] = {&Text1, &Text2, &Text3, &Text4, &Text5, &Text6};
  return *boxes[std::clamp(box, 1, 6) - 1];
}

forms::PictureBox& Form4::picture(int number) {
  forms::PictureBox* boxes[19] = {nullptr,    &Picture1,  &Picture2,  &Picture3,  &Picture4,
                                  &Picture5,  &Picture6,  &Picture7,  &Picture8,  &Picture9,
                                  &Picture10, &Picture11, &Picture12, &Picture13, &Picture14,
                                  &Picture15, &Picture16, &Picture17, &Picture18};
  return *boxes[std::clamp(number, 1, 18)];
}

// ---- load and unload ----

bool Form4::load() {
  Load();
  if (wizardMissing_) {
    Unload();
    return false;
  }
  return Loaded();
}

void Form4::Form_Load() {
  settings_saved_ = false;
  quit_pending_ = false;
  traymenu = true;
  HaltCaution = false;
  fragment_count = 0;
  wizard = setup_.createWizard ? setup_.createWizard() : nullptr;
  wizardMissing_ = !wizard;
  if (wizardMissing_) {
    return;  // the window cannot work without its wizard object
  }
  side_ = std::make_unique<Form4Side>(*this, form1_);
  road_ = std::make_unique<EditingRoad>(*side_, wizard);
  load_playlist();
  std::error_code ignored;
  std::filesystem::remove(settingsFolder() / "flag.txt", ignored);
  restore_allowed = true;
  goskin();
  load_keys();

  mediaplayer::MediaPlayer& player = form1_.MediaPlayer1();
  const ControlSettings s = readControlSettings(settingsFolder() / "options.cfg");
  if (!s.file_empty) {
    if (s.volume_top) {
      Picture13.setTop(static_cast<float>(*s.volume_top));
      applyKnobVolume();
      CurrentVolume = player.Volume();
    }
    if (s.remember_position) {
      const float left = s.remote_left ? static_cast<float>(*s.remote_left) : Left();
      const float top = s.remote_top ? static_cast<float>(*s.remote_top) : Top();
      // A place on no screen (a monitor gone, a damaged record) keeps the design place.
      if (forms::onAvailableScreens(left, top, Width(), Height())) {
        Move(left, top);
      }
      if (s.video_left) {
        form1_.mX = *s.video_left;
      }
      if (s.video_top) {
        form1_.mY = *s.video_top;
      }
      if (s.video_width) {
        form1_.mW = *s.video_width;
      }
      if (s.video_height) {
        form1_.mH = *s.video_height;
      }
      if (s.video_left || s.video_top) {
        form1_.keepRememberedPlaceOnScreen();
        form1_.Move(static_cast<float>(form1_.mX), static_cast<float>(form1_.mY));
      }
    }
    if (s.always_on_top) {
      form1_.setTopMost(true);
      setTopMost(true);
    }
    control_at_fullscreen = s.control_at_fullscreen;
    auto_start = s.auto_start;
    player.setAutoStart(auto_start);
    auto_fullscreen = s.auto_fullscreen;
    move_also = s.move_also;
    schedule_month = s.schedule_month;
    schedule_day = s.schedule_day;
    schedule_hour = s.schedule_hour;
    schedule_minute = s.schedule_minute;
    schedule_file = s.schedule_file;
  } else {
    CurrentVolume = 0;
  }

  expanded_height = 2565;
  flags_.just_started = flags_.stopped = flags_.playing = flags_.bPause = false;
  position_dragging = volume_dragging = show_duration = false;
  hover_code = 0;
  position_drag_x = 0;

  SetTrayIcon(forms::NIM_ADD, Icon(), "Korvane");
  plX = std::lround(Left());
  plY = std::lround(Top());

  const std::string& commandLine = setup_.commandLine;
  if (!commandLine.empty() && commandLine != kHiddenStartArgument) {
    const std::string title = fileTitleOf(commandLine);
    player.Open(commandLine);
    Picture12.setLeft(Line11.X1());
    setTitle(title, commandLine);
    flags_.playing = true;
    flags_.bPause = false;
    tellIfUnplayable(commandLine);
  }
}

void Form4::Form_Unload(int& Cancel) {
  if (wizardMissing_) {
    return;  // the load stopped before it did anything to save
  }
  if (road_ && road_->dispatcher().jobRunning()) {
    // The job is still on the stack (its writer call or its warning): end it and save now, and
    // unload the windows once the job has returned (Timer1_Timer).
    road_->dispatcher().abandonJob();
    saveSettings();
    quit_pending_ = true;
    Cancel = 1;
    return;
  }
  saveSettings();
  road_.reset();
  side_.reset();
  wizard.reset();
  form1_.Unload();
  unloadOptionsDialog();
  if (setup_.unloadWizardWindow) {
    setup_.unloadWizardWindow();
  }
  if (setup_.unloaded) {
    setup_.unloaded();
  }
}

void Form4::saveSettings() {
  if (settings_saved_) {
    return;
  }
  settings_saved_ = true;
  save_playlist();
  UnloadGeometry g;
  g.volumeTop = Picture13.Top();
  g.remoteLeft = Left();
  g.remoteTop = Top();
  g.videoLeft = form1_.mX;
  g.videoTop = form1_.mY;
  g.videoWidth = form1_.mW;
  g.videoHeight = form1_.mH;
  writeUnloadRecords(settingsFolder() / "options.cfg", g);
  SetTrayIcon(forms::NIM_DELETE, QIcon(), "");
}

void Form4::unloadOptionsDialog() {
  for (forms::Form* form : forms::Form::Forms()) {
    if (form->Name() == "Form2") {
      form->Unload();
    }
  }
}

// ---- tray icon and dragging ----

bool Form4::SetTrayIcon(int mode, const QIcon& icon, const std::string& tip) {
  return tray_.ShellNotifyIcon(mode, icon, tip);
}

void Form4::Form_MouseMove(int, int, float X, float) {
  // The tray icon reports its mouse messages as the x coordinate of a move over the window.
  const long message = std::lround(X / forms::TwipsPerPixelX());
  if (message == forms::WM_LBUTTONUP && restore_allowed) {
    unloadOptionsDialog();  // an options dialog left open is closed without applying
    showRestored(form1_);
    showRestored(*this);
    form1_.Form_Activate();
  } else if (message == forms::WM_RBUTTONUP && traymenu) {
    PopupMenu(form1_.med);
  }
  restore_hover_buttons();
}

void Form4::Form_MouseDown(int, int, float, float) {
  if (current_title.empty()) {
    form1_.MediaPlayer1().setContainerVisible(false);
  }
  if (move_also) {
    form1_.Hide();
  }
  ReleaseCapture();
  SendMessage(forms::WM_NCLBUTTONDOWN, forms::HTCAPTION, 0);
  if (move_also) {
    form1_.Move(Left() + form1_.Left() - static_cast<float>(plX),
                Top() + form1_.Top() - static_cast<float>(plY));
    form1_.mX = std::lround(form1_.Left());
    form1_.mY = std::lround(form1_.Top());
    form1_.Show();
  }
  plX = std::lround(Left());
  plY = std::lround(Top());
}

// ---- skins ----

void Form4::goskin() {
  auto folder = skinFolder(setup_.programFolder, skinNameFromOptions(settingsFolder()));
  std::error_code ignored;
  if (!std::filesystem::is_directory(folder, ignored)) {
    // A skin that is gone leaves the window with the default skin's pictures, not none.
    folder = skinFolder(setup_.programFolder, "");
  }
  for (const SkinBitmap& bitmap : kSkinBitmaps) {
    const auto file = folder / bitmap.file;
    if (!std::filesystem::is_regular_file(file)) {
      continue;
    }
    const QImage picture = forms::LoadPicture(file.string());
    if (picture.isNull()) {
      continue;  // not a picture: the control keeps what it shows
    }
    const std::string control = bitmap.control;
    if (control.empty()) {
      setPicture(picture);
    } else if (auto* box = dynamic_cast<forms::PictureBox*>(findControl(control))) {
      box->setPicture(picture);
    }
  }
  applyColors(readSkinColors(folder));
}

void Form4::applyColors(const SkinColors& colors) {
  const auto apply = [&](int record, auto&& set) {
    if (const auto& value = colors[record - 1]) {
      set(static_cast<forms::Colour>(*value));
    }
  };
  apply(1, [&](forms::Colour c) {
    Line12.setBorderColor(c);
    Line11.setBorderColor(c);
    Line9.setBorderColor(c);
  });
  apply(2, [&](forms::Colour c) {
    Line13.setBorderColor(c);
    Line10.setBorderColor(c);
  });
  apply(3, [&](forms::Colour c) { Label1.setForeColor(c); });
  apply(4, [&](forms::Colour c) { Label1.setBackColor(c); });
  apply(5, [&](forms::Colour c) {
    Command1.setBackColor(c);
    Command2.setBackColor(c);
  });
  // The second colour of the two buttons is their text colour.
  apply(6, [&](forms::Colour c) {
    Command1.setForeColor(c);
    Command2.setForeColor(c);
  });
  apply(7, [&](forms::Colour c) { Label2.setForeColor(c); });
  apply(8, [&](forms::Colour c) { Label2.setBackColor(c); });
  forms::Label* separators[4] = {&Label3, &Label4, &Label5, &Label6};
  apply(9, [&](forms::Colour c) {
    for (int box = 1; box <= 6; ++box) {
      markBox(box).setForeColor(c);
    }
    for (forms::Label* label : separators) {
      label->setForeColor(c);
    }
  });
  apply(10, [&](forms::Colour c) {
    for (int box = 1; box <= 6; ++box) {
      markBox(box).setBackColor(c);
    }
    for (forms::Label* label : separators) {
      label->setBackColor(c);
    }
  });
  apply(11, [&](forms::Colour c) { List1.setBackColor(c); });
  apply(12, [&](forms::Colour c) { List1.setForeColor(c); });
}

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
  if (chosen.ok && !chosen.file.empty() && std::filesystem::is_regular_file(chosen.file)) {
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

// ---- keys ----

void Form4::load_keys() {
  seek_step = 1;
  const OptionsFile options(settingsFolder() / "options.cfg");
  if (options.isEmpty()) {
    return;
  }
  seek_step_text = options.text(opt_seek_step);
  seek_step = static_cast<int>(*options.number(opt_seek_step));
  for (int j = 0; j < kKeyBindingCount; ++j) {
    key_codes[j] = options.text(optKeyCode(j));
    key_modifiers[j] = options.text(optKeyShift(j));
  }
}

void Form4::Form_KeyDown(int& KeyCode, int Shift) {
  // One press may run several commands: every matching binding runs, the lower number first.
  for (int j = 0; j < kBindingCount; ++j) {
    if (bindingMatches(key_codes[j], key_modifiers[j], KeyCode, Shift)) {
      runBinding(j);
      if (!Loaded()) {
        return;  // a command ended the player
      }
    }
  }
  if (isLeaveKey(KeyCode, Shift)) {
    mediaplayer::MediaPlayer& player = form1_.MediaPlayer1();
    if (player.DisplaySize() == 3) {
      player.setDisplaySize(0);
      // Full screen may have hidden the video window; the picture returns to it, so it shows.
      if (!form1_.Visible()) {
        form1_.Show();
      }
      takeFocus();
    } else {
      Unload();
      form1_.Unload();
    }
  }
}

void Form4::runBinding(int j) {
  mediaplayer::MediaPlayer& player = form1_.MediaPlayer1();
  switch (static_cast<BoundCommand>(j)) {
    case BoundCommand::begin_mark:
      Command1_Click();
      break;
    case BoundCommand::end_mark:
      Command2_Click();
      break;
    case BoundCommand::play:
      Picture7_Click();
      break;
    case BoundCommand::stop:
      Picture8_Click();
      break;
    case BoundCommand::pause:
      Picture9_Click();
      break;
    case BoundCommand::open:
      Picture11_Click();
      break;
    case BoundCommand::add_files:
      add_files_Click();
      break;
    case BoundCommand::full_screen:
      player.setDisplaySize(3);
      takeFocus();
      if (control_at_fullscreen) {
        setTopMost(true);
        form1_.Hide();
        Show();
      }
      break;
    case BoundCommand::seek_back:
      // No jump to the start: a step that would reach 0 or before does nothing.
      if (player.CurrentPosition() - seek_step > 0) {
        player.setCurrentPosition(player.CurrentPosition() - seek_step);
      }
      break;
    case BoundCommand::seek_forward:
      if (player.Duration() > player.CurrentPosition() + seek_step) {
        player.setCurrentPosition(player.CurrentPosition() + seek_step);
      }
      break;
  }
}

void Form4::Form_KeyUp(int& KeyCode, int) {
  if (KeyCode == kQuitKey) {
    Picture1_Click();
  }
}

void Form4::applyKnobVolume() {
  mediaplayer::MediaPlayer& player = form1_.MediaPlayer1();
  player.setVolume(static_cast<int>(
      volumeForKnobTop(Picture13.Top(), Line13.Y1(), Line13.Y2(), Picture13.Height())));
  if (player.Volume() == kKnobBottomVolume) {
    player.setVolume(static_cast<int>(kSilentVolume));
  }
}

void Form4::takeFocus() {
  if (Visible()) {
    SetFocus();
  }
}

// ---- the editing road ----

void Form4::Command1_Click() {
  if (road_) {
    road_->marking().Command1_Click();
  }
}
void Form4::Command2_Click() {
  if (road_) {
    road_->marking().Command2_Click();
  }
}
void Form4::Text_LostFocus(int box) {
  if (road_) {
    road_->marking().Text_LostFocus(box);
  }
}
void Form4::Timer1_Timer() {
  if (road_) {
    road_->Timer1_Timer();
  }
  if (quit_pending_ && !(road_ && road_->dispatcher().jobRunning())) {
    Picture1_Click();  // the quit that came during the job, now that the job has returned
  }
}

// ---- playlist ----

void Form4::load_playlist() {
  const PlaylistContents contents = readPlaylistFile(settingsFolder() / "playlist.cfg");
  playlist_names.assign(1, "");
  playlist_paths.assign(1, "");
  playlist_count = static_cast<long>(contents.entries.size());
  playlist_repeat = contents.repeat;
  repeat.setChecked(playlist_repeat);
  List1.Clear();
  for (const PlaylistEntry& entry : contents.entries) {
    playlist_names.push_back(entry.name);
    playlist_paths.push_back(entry.path);
    List1.AddItem(entry.name);
  }
}

void Form4::save_playlist() {
  PlaylistContents contents;
  contents.repeat = playlist_repeat;
  for (long i = 1; i <= playlist_count; ++i) {
    contents.entries.push_back({playlist_names[i], playlist_paths[i]});
  }
  writePlaylistFile(settingsFolder() / "playlist.cfg", contents);
}

void Form4::insert_playlist_slot(long n) {
  ++playlist_count;
  playlist_names.resize(playlist_count + 1);
  playlist_paths.resize(playlist_count + 1);
  for (long i = playlist_count; i > n; --i) {
    playlist_names[i] = playlist_names[i - 1];
    playlist_paths[i] = playlist_paths[i - 1];
  }
}

void Form4::remove_playlist_slot(long n) {
  for (long i = n; i < playlist_count; ++i) {
    playlist_names[i] = playlist_names[i + 1];
    playlist_paths[i] = playlist_paths[i + 1];
  }
  --playlist_count;
  playlist_names.resize(playlist_count + 1);
  playlist_paths.resize(playlist_count + 1);
}

void Form4::insertAtInsertionPoint(const std::string& name, const std::string& path) {
  // Directly after the current row, or at the top when there is none; the current row stays.
  const long entry = List1.ListCount() == 0 ? 1 : List1.ListIndex() + 2;
  insert_playlist_slot(entry);
  playlist_names[entry] = name;
  playlist_paths[entry] = path;
  List1.AddItem(name, static_cast<int>(entry - 1));
}

void Form4::add_files_Click() {
  HaltCaution = true;
  form1_.MediaPlayer1().setDisplaySize(0);  // the dialog must not lie under the full screen
  forms::OpenFileRequest request;
  request.owner = this;
  request.filters = {{"All Media Types", "*.*"}};
  request.filterIndex = 1;
  request.title = "Korvane - Add file(s) to playlist...";
  request.multiSelect = true;
  request.maxFile = 10000;
  const forms::OpenFileResult chosen = forms::GetOpenFileName(request);
  if (chosen.ok) {
    for (const std::string& path : forms::openFilePaths(chosen.file)) {
      insertAtInsertionPoint(playlistNameOf(path), path);
    }
  }
  HaltCaution = false;
}

void Form4::Form_OLEDragDrop(const std::vector<std::string>& Files, int, int, float, float) {
  drop_list.clear();
  for (const std::string& path : Files) {
    drop_list += path + "|";
  }
  for (const std::string& path : Files) {
    insertAtInsertionPoint(playlistNameOf(path), path);
  }
}

void Form4::List1_DblClick() {
  if (List1.ListCount() == 0 || List1.ListIndex() < 0) {
    return;
  }
  if (List1.ListIndex() + 1 > playlist_count) {
    return;  // a row the playlist does not hold
  }
  playlist_current = List1.ListIndex() + 1;
  mediaplayer::MediaPlayer& player = form1_.MediaPlayer1();
  player.setContainerVisible(false);
  player.Open(playlist_paths[playlist_current]);
  Picture12.setLeft(Line11.X1());
  setTitle(playlist_names[playlist_current], playlist_paths[playlist_current]);
  flags_.bPause = false;
  flags_.playing = true;
  if (!tellIfUnplayable(playlist_paths[playlist_current])) {
    unplayable_in_a_row_ = 0;
    return;
  }
  // The playlist goes on with the next entry once the notice has been seen for a moment; a
  // whole pass over entries that none could be played ends it.
  if (++unplayable_in_a_row_ < playlist_count) {
    QTimer::singleShot(kUnplayableNoticeMs, window(), [this] {
      if (Loaded()) {
        next_playlist_item();
      }
    });
  } else {
    unplayable_in_a_row_ = 0;
  }
}

void Form4::next_playlist_item() {
  if (playlist_count == 0) {
    return;  // nothing to play, also with repeat on
  }
  if (playlist_current >= playlist_count) {
    // The last entry ended (or entries were removed after the one that ended).
    if (!repeat.Checked()) {
      return;
    }
    List1.setListIndex(0);
  } else {
    List1.setListIndex(static_cast<int>(playlist_current));
  }
  List1_DblClick();
}

void Form4::repeat_Click() {
  playlist_repeat = !playlist_repeat;
  repeat.setChecked(playlist_repeat);
}

void Form4::clear_items_Click() {
  if (List1.ListCount() == 0) {
    return;
  }
  long i = 1;
  while (i <= List1.ListCount()) {
    if (List1.Selected(static_cast<int>(i - 1))) {
      List1.RemoveItem(static_cast<int>(i - 1));
      remove_playlist_slot(i);
    } else {
      ++i;
    }
  }
}

void Form4::clear_playlist_Click() {
  List1.Clear();
  playlist_names.assign(1, "");
  playlist_paths.assign(1, "");
  playlist_count = 0;
}

void Form4::List1_MouseUp(int Button, int, float X, float Y) {
  if (Button == forms::vbRightButton && traymenu) {
    PopupMenu(men, X + List1.Left() + ScaleLeft(), Y + List1.Top() + ScaleTop());
  }
}

// ---- scheduled playback ----

void Form4::Timer2_Timer() {
  const LocalMinute now = setup_.clock ? setup_.clock() : systemLocalMinute();
  const LocalMinute schedule{static_cast<int>(schedule_month), static_cast<int>(schedule_day),
                             static_cast<int>(schedule_hour), static_cast<int>(schedule_minute)};
  if (!scheduleMatches(schedule, now)) {
    return;
  }
  form1_.MediaPlayer1().Open(schedule_file);
  Picture12.setLeft(Line11.X1());
  current_title = "Korvane";  // the product name, not the file's title
  current_path = schedule_file;
  Label1.setCaption("Korvane");
  Label1.setToolTipText("Korvane");
  for (int box = 1; box <= 6; ++box) {
    markBox(box).setText("00");
  }
  tellIfUnplayable(schedule_file);
  flags_.bPause = false;
  form1_.Show();
  Show();
  flags_.playing = true;
}

// ---- position and volume sliders ----

void Form4::updatePendingPosition() {
  pending_position = positionForThumbLeft(form1_.MediaPlayer1().Duration(), Picture12.Left(),
                                          Line11.X1(), Line11.X2(), Picture12.Width());
}

void Form4::Picture12_MouseDown(int, int, float X, float) {
  position_drag_x = std::lround(X);
  position_dragging = true;
}

void Form4::Picture12_MouseMove(int, int, float X, float) {
  restore_hover_buttons();
  if (position_dragging) {
    Picture12.setLeft(thumbEdgeAfterMove(Picture12.Left(), Picture12.Width(), X,
                                         static_cast<float>(position_drag_x), Line12.X1(),
                                         Line12.X2()));
  }
  updatePendingPosition();
}

void Form4::Picture12_MouseUp(int, int, float, float) {
  position_dragging = false;
  updatePendingPosition();
  form1_.MediaPlayer1().setCurrentPosition(static_cast<double>(pending_position));
}

void Form4::Picture13_MouseDown(int, int, float, float Y) {
  volume_dragging = true;
  volume_drag_y = std::lround(Y);
}

void Form4::Picture13_MouseMove(int, int, float, float Y) {
  if (volume_dragging) {
    Picture13.setTop(thumbEdgeAfterMove(Picture13.Top(), Picture13.Height(), Y,
                                        static_cast<float>(volume_drag_y), Line13.Y1(),
                                        Line13.Y2()));
  }
  applyKnobVolume();
}

void Form4::Picture13_MouseUp(int, int, float, float) {
  volume_dragging = false;
}

// ---- resize grip of the playlist area ----

void Form4::Picture17_MouseDown(int, int, float, float Y) {
  grip_dragging = true;
  grip_offset = std::lround(Height() - Y);
  Picture17.setVisible(false);
  Picture18.setTop(Height() - Picture18.Height() + 20);
  Picture18.setVisible(true);
  List1.setHeight(kMostHeight - List1.Top());  // the list at its largest for the drag
}

void Form4::Picture17_MouseMove(int, int, float, float Y) {
  if (!grip_dragging) {
    return;
  }
  const float h = Y + static_cast<float>(grip_offset);
  setHeight(std::clamp(h, kLeastExpandedHeight, kMostHeight));
  Picture18.setTop(Height() - Picture18.Height() + 20);
}

void Form4::Picture17_MouseUp(int, int, float, float) {
  if (!grip_dragging) {
    return;
  }
  Picture18.setVisible(false);
  Picture17.setTop(Height() - Picture17.Height() + 20);
  Picture17.setVisible(true);
  List1.setHeight(Height() - Picture18.Height() - 855 - 20);
  grip_dragging = false;
}

}  // namespace kvn::player
