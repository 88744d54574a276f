#include "player/shell/form4.h"

#include <QFrame>
#include <algorithm>
#include <cmath>

#include "platform/forms/screens.h"
#include "platform/forms/window_messages.h"
#include "player/shell/control_settings.h"
#include "player/shell/form1.h"
#include "player/shell/form4_side.h"
#include "player/shell/main_app.h"
#include "player/shell/media_title.h"
#include "player/shell/player_icon.h"
#include "player/shell/window_reach.h"

namespace kvn::player {

namespace {

using forms::RGB;

constexpr forms::Colour kFaceColour = RGB(0x15, 0x19, 0x22);
constexpr forms::Colour kDesignGreen = 49152;
constexpr forms::Colour kWhite = RGB(255, 255, 255);
constexpr forms::Colour kBlack = RGB(0, 0, 0);
constexpr forms::Colour kLightGrey = 14737632;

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

}  // namespace kvn::player
