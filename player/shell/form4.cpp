#include "player/shell/form4.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "player/shell/control_settings.h"
#include "player/shell/form1.h"
#include "player/shell/form4_side.h"
#include "player/shell/main_app.h"
#include "player/shell/media_title.h"
#include "player/shell/move_size_loop.h"
#include "player/shell/options_record.h"
#include "player/shell/player_icon.h"
#include "player/shell/record_file.h"
#include "player/shell/slider_math.h"
#include "player/shell/twips.h"

namespace kvn::player {
namespace {

constexpr double kDesignLeft = 3105;
constexpr double kDesignTop = 4950;
constexpr double kDesignWidth = 5130;
constexpr double kDesignHeight = 855;
constexpr double kCollapsedHeight = 890;
constexpr double kExpandedMinimum = 2565;
constexpr double kListTop = 875;

QColor fromColorValue(ColorValue value) {
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

void setColors(QWidget* widget, const std::optional<QColor>& fore,
               const std::optional<QColor>& back) {
  QPalette palette = widget->palette();
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    if (fore) {
      palette.setColor(role, *fore);
    }
  }
  for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button}) {
    if (back) {
      palette.setColor(role, *back);
    }
  }
  widget->setPalette(palette);
}

QFont boldSmallFont() {
  QFont font("Arial");
  font.setPixelSize(11);  // 8.25 points
  font.setBold(true);
  return font;
}

QString buttonStyle(const QColor& face, const QColor& text) {
  return QString(
             "QPushButton { background-color: %1; color: %2; border: 1px solid %3;"
             " border-radius: 2px; font: bold 9px 'DejaVu Sans'; padding: 0px; }"
             "QPushButton:hover { background-color: %4; }"
             "QPushButton:pressed { background-color: %3; }")
      .arg(face.name(), text.name(), face.darker(170).name(), face.lighter(125).name());
}

}  // namespace

Form4::Form4(Form1* form1, Form4Setup setup) : form1_(form1), setup_(std::move(setup)) {
  setObjectName("Form4");
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setWindowTitle(QString());
  setWindowIcon(playerIcon());
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  faceColor_ = QColor(0x15, 0x19, 0x22);
  buildControls();
  setGeometry(pixelRect(kDesignLeft, kDesignTop, kDesignWidth, kDesignHeight));
}

Form4::~Form4() = default;

PictureBox* Form4::picture(int number) const {
  return number >= 1 && number <= 18 ? pictures_[number] : nullptr;
}

void Form4::buildControls() {
  timer1_.setInterval(100);
  timer2_.setInterval(50000);
  connect(&timer1_, &QTimer::timeout, this, [this] { Timer1_Timer(); });
  connect(&timer2_, &QTimer::timeout, this, [this] { Timer2_Timer(); });

  const QColor white(255, 255, 255);
  const QColor black(0, 0, 0);
  const QColor designGreen = fromColorValue(49152);

  Label1 = new QLabel("Korvane", this);
  Label1->setObjectName("Label1");
  Label1->setGeometry(pixelRect(120, 60, 2625, 195));
  Label1->setFont(boldSmallFont());
  Label1->setAutoFillBackground(true);
  Label1->setIndent(3);
  setColors(Label1, white, black);

  Label2 = new QLabel("00:00:00", this);
  Label2->setObjectName("Label2");
  Label2->setGeometry(pixelRect(2085, 540, 645, 195));
  Label2->setAlignment(Qt::AlignCenter);
  Label2->setAutoFillBackground(true);
  Label2->setMouseTracking(true);
  Label2->installEventFilter(this);
  QFont timeFont("DejaVu Sans Condensed");
  timeFont.setPixelSize(10);
  timeFont.setBold(true);
  Label2->setFont(timeFont);
  setColors(Label2, white, black);

  const int separatorLefts[4] = {3490, 3800, 4455, 4755};
  for (int i = 0; i < 4; ++i) {
    auto* label = new QLabel(":", this);
    label->setObjectName(QString("Label%1").arg(i + 3));
    label->setGeometry(pixelRect(separatorLefts[i], 150, 60, 195));
    label->setAlignment(Qt::AlignCenter);
    label->setFont(boldSmallFont());
    label->setAutoFillBackground(true);
    setColors(label, white, designGreen);
    separators[i] = label;
  }
  // Text1 to Text3 are the begin mark, Text5, Text4, Text6 the end mark, left to right.
  const int markLefts[6] = {3240, 3550, 3860, 4515, 4200, 4815};
  for (int i = 0; i < 6; ++i) {
    auto* field = new QLineEdit("00", this);
    field->setObjectName(QString("Text%1").arg(i + 1));
    field->setGeometry(pixelRect(markLefts[i], 150, 250, 195));
    field->setFont(boldSmallFont());
    field->setFrame(false);
    field->setAlignment(Qt::AlignCenter);
    field->setMaxLength(2);
    field->setTextMargins(0, 0, 0, 0);
    setColors(field, white, designGreen);
    field->installEventFilter(this);
    markFields[i] = field;
  }
  Command1 = new QPushButton("Begin", this);
  Command1->setObjectName("Command1");
  Command1->setGeometry(pixelRect(3320, 370, 735, 210));
  Command1->setFocusPolicy(Qt::NoFocus);
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  Command2 = new QPushButton("End", this);
  Command2->setObjectName("Command2");
  Command2->setGeometry(pixelRect(4275, 370, 735, 210));
  Command2->setFocusPolicy(Qt::NoFocus);
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  for (QPushButton* button : {Command1, Command2}) {
    button->setStyleSheet(buttonStyle(QColor(0x34, 0x3e, 0x51), white));
  }

  List1 = new QListWidget(this);
  List1->setObjectName("List1");
  List1->setGeometry(pixelRect(120, 960, 4935, 450));
  List1->setFrameShape(QFrame::NoFrame);
  List1->setFont(boldSmallFont());
  setColors(List1, white, designGreen);

  struct PictureDesign {
    int number;
    double left, top, width, height;
    const char* tip;
    bool hidden;
  };
  const PictureDesign designs[] = {
      {2, 120, 525, 380, 225, "", false},          {3, 600, 525, 380, 225, "", false},
      {4, 1080, 525, 380, 225, "", false},         {6, 1560, 525, 430, 225, "", false},
      {7, 120, 525, 380, 225, "Play", true},       {8, 600, 525, 380, 225, "Stop", true},
      {9, 1080, 525, 380, 225, "Pause", true},     {11, 1560, 525, 430, 225, "Open", true},
      {12, 120, 270, 255, 200, "Position", false}, {13, 2880, 480, 180, 200, "Volume", false},
      {10, 3200, 600, 660, 195, "", false},        {14, 3900, 600, 465, 195, "", false},
      {15, 4400, 600, 690, 195, "", false},        {5, 4700, 0, 130, 135, "", false},
      {16, 4850, 0, 130, 135, "", false},          {1, 5000, 0, 130, 135, "", false},
      {17, 0, 1440, 5205, 240, "", false},         {18, 0, 1680, 5205, 240, "", true},
  };
  for (const PictureDesign& d : designs) {
    auto* box = new PictureBox(this, QString("Picture%1").arg(d.number));
    box->setGeometryTwips(d.left, d.top, d.width, d.height);
    if (*d.tip) {
      box->setToolTip(d.tip);
    }
    box->setVisible(!d.hidden);
    pictures_[d.number] = box;
  }
  // The active images lie on top of the idle ones.
  for (int n : {7, 8, 9, 11}) {
    pictures_[n]->raise();
  }
  pictures_[7]->onClick = [this] { Picture7_Click(); };
  pictures_[8]->onClick = [this] { Picture8_Click(); };
  pictures_[9]->onClick = [this] { Picture9_Click(); };
  pictures_[11]->onClick = [this] { Picture11_Click(); };
  pictures_[2]->onMouseMove = [this](int, int, double, double) { Picture2_MouseMove(); };
  pictures_[3]->onMouseMove = [this](int, int, double, double) { Picture3_MouseMove(); };
  pictures_[4]->onMouseMove = [this](int, int, double, double) { Picture4_MouseMove(); };
  pictures_[6]->onMouseMove = [this](int, int, double, double) { Picture6_MouseMove(); };
  pictures_[12]->onMouseDown = [this](int b, int s, double x, double y) {
    Picture12_MouseDown(b, s, x, y);
  };
  pictures_[12]->onMouseMove = [this](int b, int s, double x, double y) {
    Picture12_MouseMove(b, s, x, y);
  };
  pictures_[12]->onMouseUp = [this](int b, int s, double x, double y) {
    Picture12_MouseUp(b, s, x, y);
  };
  pictures_[13]->onMouseDown = [this](int b, int s, double x, double y) {
    Picture13_MouseDown(b, s, x, y);
  };
  pictures_[13]->onMouseUp = [this](int b, int s, double x, double y) {
    Picture13_MouseUp(b, s, x, y);
  };
  for (int n : {17, 18}) {
    pictures_[n]->onMouseDown = [this](int b, int s, double x, double y) {
      Picture17_MouseDown(b, s, x, y);
    };
    pictures_[n]->onMouseMove = [this](int b, int s, double x, double y) {
      Picture17_MouseMove(b, s, x, y);
    };
    pictures_[n]->onMouseUp = [this](int b, int s, double x, double y) {
      Picture17_MouseUp(b, s, x, y);
    };
  }
  pictures_[13]->onMouseMove = [this](int b, int s, double x, double y) {
    Picture13_MouseMove(b, s, x, y);
  };
  pictures_[1]->onClick = [this] { Picture1_Click(); };
  pictures_[5]->onClick = [this] { Picture5_Click(); };
  pictures_[10]->onClick = [this] { Picture10_Click(); };
  pictures_[14]->onClick = [this] { Picture14_Click(); };
  pictures_[15]->onClick = [this] { Picture15_Click(); };
  pictures_[16]->onClick = [this] { Picture16_Click(); };
  for (int n : {1, 5, 10, 14, 15, 16, 7, 8, 9, 11}) {
    pictures_[n]->setCursor(Qt::PointingHandCursor);
  }

  const QColor lightGrey = fromColorValue(14737632);
  const QColor frameDark(0x08, 0x0a, 0x0e);
  const QColor frameLight(0x3c, 0x46, 0x5a);
  lines_ = {{
      {5160, 840, 0, 840, frameDark},
      {0, 0, 5160, 0, frameDark},
      {0, 0, 0, 860, frameDark},
      {5120, 0, 5120, 840, frameDark},
      {30, 30, 30, 830, frameLight},
      {30, 30, 5100, 30, frameLight},
      {5090, 40, 5090, 820, frameLight},
      {30, 810, 5100, 810, frameLight},
      {120, 360, 2740, 360, lightGrey},
      {2970, 120, 2970, 720, white},
      {120, 345, 2740, 345, lightGrey},
      {120, 375, 2740, 375, lightGrey},
      {2955, 120, 2955, 720, lightGrey},
  }};

  men_.setObjectName("men");
  men_.setTitle("men");
  const struct {
    const char* name;
    const char* text;
    void (Form4::*handler)();
  } items[] = {{"add_files", "Add file(s) to playlist", &Form4::add_files_Click},
               {"clear_items", "Clear selected item(s)", &Form4::clear_items_Click},
               {"clear_playlist", "Clear playlist", &Form4::clear_playlist_Click},
               {"repeat", "Toggle repeat", &Form4::repeat_Click}};
  for (const auto& item : items) {
    QAction* action = men_.addAction(item.text);
    action->setObjectName(item.name);
    connect(action, &QAction::triggered, this,
            [this, handler = item.handler] { (this->*handler)(); });
  }
  connect(List1, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });
}

// ---- load and unload ----

bool Form4::load() {
  if (loaded_) {
    return true;
  }
  Form_Load();
  return loaded_;
}

void Form4::Form_Load() {
  traymenu = true;
  HaltCaution = false;
  fragment_count = 0;
  wizard = setup_.createWizard ? setup_.createWizard() : nullptr;
  if (!wizard) {
    return;  // the window cannot work without its wizard object
  }
  loaded_ = true;
  side_ = std::make_unique<Form4Side>(*this, *form1_);
  road_ = std::make_unique<EditingRoad>(*side_, wizard);
  load_playlist();
  std::error_code ignored;
  std::filesystem::remove(setup_.programFolder / "flag.txt", ignored);
  restore_allowed = true;
  goskin();
  load_keys();

  mediaplayer::MediaPlayer& player = form1_->MediaPlayer1();
  const ControlSettings s = readControlSettings(setup_.programFolder / "options.cfg");
  if (!s.fileEmpty) {
    if (s.volumeTop) {
      pictures_[13]->setTopTwips(*s.volumeTop);
      applyKnobVolume();
      CurrentVolume = player.Volume();
    }
    if (s.rememberPosition) {
      moveTwips(s.remoteLeft.value_or(leftTwips()), s.remoteTop.value_or(topTwips()));
      if (s.videoLeft) {
        form1_->mX = *s.videoLeft;
      }
      if (s.videoTop) {
        form1_->mY = *s.videoTop;
      }
      if (s.videoLeft || s.videoTop) {
        form1_->moveTwips(form1_->mX, form1_->mY);
      }
      if (s.videoWidth) {
        form1_->mW = *s.videoWidth;
      }
      if (s.videoHeight) {
        form1_->mH = *s.videoHeight;
      }
    }
    if (s.alwaysOnTop) {
      makeTopMost(form1_);
      makeTopMost(this);
    }
    control_at_fullscreen = !s.hideControlFullscreen;
    auto_start = s.autoStart;
    player.setAutoStart(auto_start);
    auto_fullscreen = s.autoFullscreen;
    move_also = s.moveAlso;
    schedule_month = s.scheduleMonth;
    schedule_day = s.scheduleDay;
    schedule_hour = s.scheduleHour;
    schedule_minute = s.scheduleMinute;
    schedule_file = s.scheduleFile;
  } else {
    CurrentVolume = 0;
  }

  expanded_height = static_cast<long>(kExpandedMinimum);
  flags_.just_started = flags_.stopped = flags_.playing = flags_.bPause = false;
  position_dragging = volume_dragging = show_duration = false;
  hover_code = 0;
  position_drag_x = 0;

  if (setup_.trayIcon) {
    SetTrayIcon(0, windowIcon(), "Korvane");
  }
  plX = std::lround(leftTwips());
  plY = std::lround(topTwips());

  const std::string& commandLine = setup_.commandLine;
  if (!commandLine.empty() && commandLine != kHiddenStartArgument) {
    const std::string title = fileTitleOf(commandLine);
    player.Open(commandLine);
    pictures_[12]->setLeftTwips(line(11).x1);
    setTitle(title, commandLine);
    flags_.playing = true;
    flags_.bPause = false;
  }

  if (setup_.publish) {
    directoryEntry_ = setup_.publish([this](unsigned msg, std::uintptr_t wParam) {
      if (msg == kWmKeyUp) {
        Form_KeyUp(static_cast<int>(wParam), 0);
      }
    });
  }
  timer1_.start();
  timer2_.start();
}

void Form4::unload() {
  if (!loaded_ || unloading_) {
    return;
  }
  unloading_ = true;
  Form_Unload();
  loaded_ = false;
  hide();
  emit unloaded();
}

void Form4::Form_Unload() {
  timer1_.stop();
  timer2_.stop();
  save_playlist();
  UnloadGeometry g;
  g.volumeTop = static_cast<float>(pictures_[13]->topTwips());
  g.remoteLeft = static_cast<float>(leftTwips());
  g.remoteTop = static_cast<float>(topTwips());
  g.videoLeft = form1_->mX;
  g.videoTop = form1_->mY;
  g.videoWidth = form1_->mW;
  g.videoHeight = form1_->mH;
  writeUnloadRecords(setup_.programFolder / "options.cfg", g);
  SetTrayIcon(2, QIcon(), QString());
  road_.reset();
  wizard.reset();
  directoryEntry_.reset();
  form1_->unload();
  if (setup_.unloadWizardWindow) {
    setup_.unloadWizardWindow();
  }
}

void Form4::closeEvent(QCloseEvent* event) {
  // Alt+F4 from the desktop and closing by the system unload the player like the exit button.
  event->ignore();
  if (loaded_) {
    Picture1_Click();
  }
}

// ---- tray icon ----

bool Form4::SetTrayIcon(int mode, const QIcon& icon, const QString& tip) {
  if (mode == 0) {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
      return false;  // no tray (yet): the windows work without the icon
    }
    if (!tray_) {
      tray_ = std::make_unique<QSystemTrayIcon>();
      connect(tray_.get(), &QSystemTrayIcon::activated, this,
              [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger && restore_allowed) {
                  form1_->show();
                  show();
                  form1_->Form_Activate();
                } else if (reason == QSystemTrayIcon::Context && traymenu) {
                  form1_->med()->popup(QCursor::pos());
                }
              });
    }
    tray_->setIcon(icon);
    tray_->setToolTip(tip);
    tray_->show();
    return QSystemTrayIcon::isSystemTrayAvailable();
  }
  if (mode == 2 && tray_) {
    tray_->hide();
    tray_.reset();
    return true;
  }
  return false;
}

// ---- skins ----

void Form4::goskin() {
  const auto folder = skinFolder(setup_.programFolder, skinNameFromOptions(setup_.programFolder));
  for (const SkinBitmap& bitmap : kSkinBitmaps) {
    const auto file = folder / bitmap.file;
    if (!std::filesystem::is_regular_file(file)) {
      continue;
    }
    QPixmap picture;
    if (!picture.load(QString::fromStdString(file.string()))) {
      continue;  // not a picture: the control keeps what it shows
    }
    const QString control = bitmap.control;
    if (control.isEmpty()) {
      face_ = picture;
      update();
    } else if (auto* box = findChild<PictureBox*>(control, Qt::FindDirectChildrenOnly)) {
      box->setPicture(picture);
    }
  }
  applyColors(readSkinColors(folder));
}

void Form4::applyColors(const SkinColors& colors) {
  const auto color = [&](int record) -> std::optional<QColor> {
    const auto& value = colors[record - 1];
    return value ? std::optional<QColor>(fromColorValue(*value)) : std::nullopt;
  };
  if (auto c = color(1)) {
    lines_[12 - 1].color = lines_[11 - 1].color = lines_[9 - 1].color = *c;
  }
  if (auto c = color(2)) {
    lines_[13 - 1].color = lines_[10 - 1].color = *c;
  }
  setColors(Label1, color(3), color(4));
  if (color(5) || color(6)) {
    for (QPushButton* button : {Command1, Command2}) {
      const QString style = button->styleSheet();
      QColor face = button->property("skinFace").value<QColor>();
      QColor text = button->property("skinText").value<QColor>();
      if (!face.isValid()) {
        face = QColor(0x34, 0x3e, 0x51);
      }
      if (!text.isValid()) {
        text = QColor(255, 255, 255);
      }
      face = color(5).value_or(face);
      text = color(6).value_or(text);
      button->setProperty("skinFace", face);
      button->setProperty("skinText", text);
      button->setStyleSheet(buttonStyle(face, text));
    }
  }
  setColors(Label2, color(7), color(8));
  for (QLineEdit* field : markFields) {
    setColors(field, color(9), color(10));
  }
  for (QLabel* label : separators) {
    setColors(label, color(9), color(10));
  }
  setColors(List1, color(12), color(11));
  if (color(11) || color(12)) {
    // The selected row: the list's text colour laid lightly over its background.
    QPalette palette = List1->palette();
    const QColor back = palette.color(QPalette::Base);
    const QColor fore = palette.color(QPalette::Text);
    palette.setColor(QPalette::Highlight, QColor((back.red() * 3 + fore.red() * 2) / 5,
                                                 (back.green() * 3 + fore.green() * 2) / 5,
                                                 (back.blue() * 3 + fore.blue() * 2) / 5));
    palette.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    List1->setPalette(palette);
  }
  update();
}

// ---- transport ----

bool Form4::mediumOpen() {
  mediaplayer::MediaPlayer& player = form1_->MediaPlayer1();
  return player.ReadyState() != 0 && !player.FileName().empty();
}

void Form4::Picture7_Click() {
  mediaplayer::MediaPlayer& player = form1_->MediaPlayer1();
  if (playStep(flags_, mediumOpen())) {
    if (auto_fullscreen) {
      player.setDisplaySize(3);
      if (control_at_fullscreen) {
        makeTopMost(this);
        show();
      }
    }
    player.Play();
  }
  takeFocus();
}

void Form4::Picture8_Click() {
  mediaplayer::MediaPlayer& player = form1_->MediaPlayer1();
  if (flags_.playing && !flags_.bPause && mediumOpen()) {
    player.Pause();
    stopStep(flags_, true);
    player.setContainerVisible(false);
    player.setCurrentPosition(0);
    pictures_[12]->setLeftTwips(line(11).x1);
  }
  takeFocus();
}

void Form4::Picture9_Click() {
  mediaplayer::MediaPlayer& player = form1_->MediaPlayer1();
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
  mediaplayer::MediaPlayer& player = form1_->MediaPlayer1();
  HaltCaution = true;
  player.setDisplaySize(4);
  player.setContainerVisible(false);
  const std::optional<std::string> chosen =
      setup_.openFileDialog ? setup_.openFileDialog(this) : std::nullopt;
  if (chosen && !chosen->empty() && std::filesystem::is_regular_file(*chosen)) {
    player.Open(*chosen);
    pictures_[12]->setLeftTwips(line(11).x1);
    setTitle(fileTitleOf(*chosen), *chosen);
    flags_.bPause = false;
    form1_->show();
    Picture7_Click();
  }
  openEndStep(flags_);
  HaltCaution = false;
  takeFocus();
}

void Form4::setTitle(const std::string& fileTitle, const std::string& path) {
  current_title = FilmShortFile = fileTitle;
  current_path = path;
  current_title = shownTitleOf(current_title);
  Label1->setText(QString::fromStdString(current_title));
  Label1->setToolTip(QString::fromStdString(current_title));
  for (QLineEdit* field : markFields) {
    field->setText("00");
  }
}

void Form4::hover(int code) {
  restore_hover_buttons();
  const int active = code == 2 ? 7 : code == 3 ? 8 : code == 4 ? 9 : 11;
  pictures_[code]->hide();
  pictures_[active]->show();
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
  const int active = hover_code == 2 ? 7 : hover_code == 3 ? 8 : hover_code == 4 ? 9 : 11;
  pictures_[hover_code]->show();
  pictures_[active]->hide();
  hover_code = 0;
}

// ---- panel buttons ----

void Form4::Picture1_Click() {
  form1_->unload();
  unload();
}

void Form4::Picture5_Click() {
  hide();
}

void Form4::Picture16_Click() {
  form1_->hide();
  hide();
}

void Form4::Picture14_Click() {
  // The help file is a later addition; a missing one changes nothing.
}

void Form4::Picture15_Click() {
  if (playlist_expanded) {
    expanded_height = std::lround(heightTwips());
    setHeightTwips(kCollapsedHeight);
    playlist_expanded = false;
    return;
  }
  playlist_expanded = true;
  setHeightTwips(expanded_height);
  PictureBox* grip = pictures_[17];
  grip->setTopTwips(heightTwips() - grip->heightTwips() + 20);
  List1->setGeometry(
      pixelRect(120, kListTop, 4935, heightTwips() - grip->heightTwips() - 855 - 20));
}

void Form4::Label2_Click() {
  show_duration = !show_duration;
}

void Form4::Picture10_Click() {
  // The options dialog comes with its own work.
}

// ---- keys and mouse ----

void Form4::load_keys() {
  seek_step = 1;
  RecordFile options(setup_.programFolder / "options.cfg", RecordFile::kOptionsLength);
  if (options.isEmpty()) {
    return;
  }
  seek_step_text = options.read(opt_seek_step);
  seek_step = static_cast<int>(roundedInteger(seek_step_text).value_or(1));
  for (int j = 0; j < 10; ++j) {
    key_codes[j] = options.read(optKeyCode(j));
    key_modifiers[j] = options.read(optKeyShift(j));
  }
}

void Form4::Form_KeyDown(int, int) {
  // The key bindings dispatcher comes with its own work.
}

void Form4::Form_KeyUp(int keyCode, int) {
  if (keyCode == kQuitKey) {
    Picture1_Click();
  }
}

void Form4::keyPressEvent(QKeyEvent* event) {
  Form_KeyDown(
      event->nativeVirtualKey() ? static_cast<int>(event->nativeVirtualKey()) : event->key(),
      shiftCode(event->modifiers()));
}

void Form4::keyReleaseEvent(QKeyEvent* event) {
  Form_KeyUp(event->key(), shiftCode(event->modifiers()));
}

void Form4::Form_MouseDown(int, int, double x, double y) {
  if (current_title.empty()) {
    form1_->MediaPlayer1().setContainerVisible(false);
  }
  if (move_also) {
    form1_->hide();
  }
  runMoveSizeLoop(this, HTCAPTION, mapToGlobal(QPoint(toPixels(x), toPixels(y))));
  if (move_also) {
    form1_->moveTwips(leftTwips() + form1_->leftTwips() - plX,
                      topTwips() + form1_->topTwips() - plY);
    form1_->mX = std::lround(form1_->leftTwips());
    form1_->mY = std::lround(form1_->topTwips());
    form1_->show();
  }
  plX = std::lround(leftTwips());
  plY = std::lround(topTwips());
}

void Form4::Form_MouseMove(int, int, double, double) {
  restore_hover_buttons();
}

void Form4::mousePressEvent(QMouseEvent* event) {
  Form_MouseDown(buttonCode(event->button()), shiftCode(event->modifiers()),
                 toTwips(event->position().x()), toTwips(event->position().y()));
}

void Form4::mouseMoveEvent(QMouseEvent* event) {
  Form_MouseMove(buttonCode(event->buttons()), shiftCode(event->modifiers()),
                 toTwips(event->position().x()), toTwips(event->position().y()));
}

void Form4::Picture13_MouseMove(int, int, double, double) {
  // The volume slider comes with its own work; the knob's place already sets the volume at load.
}

void Form4::applyKnobVolume() {
  mediaplayer::MediaPlayer& player = form1_->MediaPlayer1();
  const Line& track = line(13);
  player.setVolume(volumeForKnobTop(pictures_[13]->topTwips(), track.y1, track.y2,
                                    pictures_[13]->heightTwips()));
  if (player.Volume() == kKnobBottomVolume) {
    player.setVolume(kSilentVolume);
  }
}

// ---- places of the playlist, marks, timers ----

void Form4::load_playlist() {}
void Form4::save_playlist() {}
void Form4::next_playlist_item() {}
void Form4::add_files_Click() {}
void Form4::clear_items_Click() {}
void Form4::clear_playlist_Click() {}
void Form4::repeat_Click() {}
void Form4::List1_DblClick() {}
void Form4::Picture12_MouseDown(int, int, double, double) {}
void Form4::Picture12_MouseMove(int, int, double, double) {
  restore_hover_buttons();
}
void Form4::Picture12_MouseUp(int, int, double, double) {}
void Form4::Picture13_MouseDown(int, int, double, double) {}
void Form4::Picture13_MouseUp(int, int, double, double) {}
void Form4::Picture17_MouseDown(int, int, double, double) {}
void Form4::Picture17_MouseMove(int, int, double, double) {}
void Form4::Picture17_MouseUp(int, int, double, double) {}
void Form4::Label2_MouseMove() {
  restore_hover_buttons();
}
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

bool Form4::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Label2) {
    if (event->type() == QEvent::MouseButtonRelease) {
      Label2_Click();
    } else if (event->type() == QEvent::MouseMove) {
      Label2_MouseMove();
    }
  }
  if (event->type() == QEvent::FocusOut) {
    for (int i = 0; i < 6; ++i) {
      if (watched == markFields[i]) {
        Text_LostFocus(i + 1);
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void Form4::Timer1_Timer() {
  if (road_) {
    road_->Timer1_Timer();
  }
}
void Form4::Timer2_Timer() {}

// ---- window ----

double Form4::leftTwips() const {
  return toTwips(x());
}
double Form4::topTwips() const {
  return toTwips(y());
}
double Form4::heightTwips() const {
  return toTwips(height());
}
void Form4::moveTwips(double left, double top) {
  move(toPixels(left), toPixels(top));
}
void Form4::setHeightTwips(double height) {
  resize(width(), toPixels(height));
}

void Form4::takeFocus() {
  if (isVisible()) {
    activateWindow();
    setFocus(Qt::OtherFocusReason);
  }
}

void Form4::makeTopMost(QWidget* window) {
  const bool visible = window->isVisible();
  window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  if (visible) {
    window->show();
  }
}

void Form4::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), faceColor_);
  if (!face_.isNull()) {
    painter.drawPixmap(0, 0, face_);
  }
  for (const Line& l : lines_) {
    painter.setPen(QPen(l.color, 1));
    painter.drawLine(toPixels(l.x1), toPixels(l.y1), toPixels(l.x2), toPixels(l.y2));
  }
}

}  // namespace kvn::player
