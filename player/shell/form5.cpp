#include "player/shell/form5.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "platform/forms/units.h"
#include "player/shell/form1.h"
#include "player/shell/form4.h"

namespace kvn::player {

namespace {

constexpr forms::Colour kFace = forms::RGB(0xF7, 0xF7, 0xF7);
constexpr forms::Colour kBlack = forms::RGB(0, 0, 0);
constexpr forms::Colour kWhite = forms::RGB(0xFF, 0xFF, 0xFF);

struct Item {
  int index;
  const char* caption;
  float top;
};
constexpr Item kItems[] = {
    {0, "Play", 0},
    {1, "Pause", 255},
    {2, "Open ...", 510},
    {3, "Fullscreen", 840},
    {5, "Show control", 1095},
    {6, "Options", 1350},
    {7, "Standard settings", 1605},
    {8, "Statistics", 1860},
    {9, "Playrate", 2115},
    {10, "Mute", 2370},
    {11, "Exit", 2625},
};

// Before the focus watch closes a menu that never had the focus (a slow window manager).
constexpr int kTicksBeforeFocus = 5;

// The strip down the left edge: the product name, read from the bottom up.
QImage stripPicture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient band(0, 0, width, 0);
  band.setColorAt(0, QColor(20, 22, 28));
  band.setColorAt(1, QColor(62, 70, 90));
  p.fillRect(image.rect(), band);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.translate(0, height);
  p.rotate(-90);
  QFont font("DejaVu Sans", 9, QFont::Bold);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 2);
  p.setFont(font);
  p.setPen(QColor(247, 247, 247));
  p.drawText(QRect(8, 0, height - 16, width), Qt::AlignVCenter | Qt::AlignLeft, "Korvane");
  return image;
}

enum class Glyph { play, open, options, exit };

QImage glyphPicture(Glyph glyph, int size) {
  QImage image(size, size, QImage::Format_RGB32);
  image.fill(QColor(247, 247, 247));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink(40, 44, 52);
  const double s = size;
  switch (glyph) {
    case Glyph::play: {
      QPainterPath path;
      path.moveTo(s * 0.3, s * 0.2);
      path.lineTo(s * 0.8, s * 0.5);
      path.lineTo(s * 0.3, s * 0.8);
      path.closeSubpath();
      p.fillPath(path, ink);
      break;
    }
    case Glyph::open:
      p.setPen(QPen(ink, 1.2));
      p.setBrush(QColor(236, 200, 110));
      p.drawRect(QRectF(s * 0.12, s * 0.3, s * 0.76, s * 0.5));
      p.drawRect(QRectF(s * 0.12, s * 0.2, s * 0.3, s * 0.12));
      break;
    case Glyph::options:
      p.setPen(QPen(ink, s * 0.14));
      for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        p.drawLine(QPointF(s * 0.5 + std::cos(a) * s * 0.22, s * 0.5 + std::sin(a) * s * 0.22),
                   QPointF(s * 0.5 + std::cos(a) * s * 0.38, s * 0.5 + std::sin(a) * s * 0.38));
      }
      p.setPen(QPen(ink, s * 0.1));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(s * 0.5, s * 0.5), s * 0.2, s * 0.2);
      break;
    case Glyph::exit:
      p.setPen(QPen(QColor(176, 32, 32), s * 0.14, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(s * 0.25, s * 0.25), QPointF(s * 0.75, s * 0.75));
      p.drawLine(QPointF(s * 0.75, s * 0.25), QPointF(s * 0.25, s * 0.75));
      break;
  }
  return image;
}

}  // namespace

Form5::Form5(Form1& form1, Form4& form4, std::unique_ptr<Form6>& playRateDialog)
    : Form("Form5"), form1_(form1), form4_(form4), playRate_(playRateDialog) {
  setCaption("");
  setBorderStyle(forms::vbBSNone);
  setBackColor(kFace);
  setClientSize(2085, 2865);
  setStartUpPosition(forms::vbStartUpManual);

  Picture1.Move(0, 0, 270, 2865);
  Picture1.setPicture(stripPicture(forms::toPixels(270), forms::toPixels(2865)));
  const std::pair<forms::PictureBox*, std::pair<Glyph, float>> icons[] = {
      {&Picture2, {Glyph::play, 0}},
      {&Picture3, {Glyph::open, 510}},
      {&Picture4, {Glyph::options, 1350}},
      {&Picture5, {Glyph::exit, 2625}},
  };
  for (const auto& [picture, place] : icons) {
    picture->Move(330, place.second + 8, 240, 240);
    picture->setPicture(glyphPicture(place.first, forms::toPixels(240)));
  }

  for (const Item& item : kItems) {
    forms::Label& label = Label1.Load(item.index);
    label.Move(600, item.top, 1455, 255);
    label.setCaption(item.caption);
    label.setBackStyle(1);
    label.setFont("DejaVu Sans", 7.5);
    setLook(item.index, false);
    const int index = item.index;
    label.MouseMove = [this, index](int Button, int Shift, float X, float Y) {
      Label1_MouseMove(index, Button, Shift, X, Y);
    };
    label.Click = [this, index] { Label1_Click(index); };
  }
  Line1.setX1(360);
  Line1.setX2(2040);
  Line1.setY1(770);
  Line1.setY2(770);
  Line1.setBorderColor(forms::RGB(0xCE, 0xCE, 0xCE));

  Timer1.setInterval(100);
  Timer1.Timer = [this] { Timer1_Timer(); };
}

void Form5::Form_Load() {
  hover_index = 10;
  focused_once_ = false;
  ticks_ = 0;
  for (const Item& item : kItems) {
    setLook(item.index, false);
  }
}

void Form5::Form_Activate() {
  focused_once_ = true;
}

void Form5::setLook(int index, bool highlighted) {
  forms::Label& label = Label1(index);
  label.setBackColor(highlighted ? kBlack : kFace);
  label.setForeColor(highlighted ? kWhite : forms::kWindowText);
  label.setBorderStyle(highlighted ? 1 : 0);
}

void Form5::Label1_MouseMove(int Index, int, int, float, float) {
  if (Index == hover_index) {
    return;
  }
  if (Label1.exists(hover_index)) {
    setLook(hover_index, false);
  }
  setLook(Index, true);
  hover_index = Index;
}

void Form5::Label1_Click(int Index) {
  Unload();
  mediaplayer::MediaPlayer& player = form1_.MediaPlayer1();
  switch (Index) {
    case 0:
      form4_.Picture7_Click();
      break;
    case 1:
      form4_.Picture9_Click();
      break;
    case 2:
      form4_.Picture11_Click();
      break;
    case 3:
      enterFullScreen();
      break;
    case 5:
      form4_.Show();
      break;
    case 6:
      form4_.Picture10_Click();
      break;
    case 7:
      player.ShowDialog(2);
      break;
    case 8:
      player.ShowDialog(1);
      break;
    case 9:
      showPlayRate();
      break;
    case 10:
      toggleMute();
      break;
    case 11:
      form4_.Picture1_Click();
      break;
    default:
      break;
  }
}

void Form5::enterFullScreen() {
  form1_.MediaPlayer1().setDisplaySize(3);
  if (form4_.control_at_fullscreen) {
    form4_.setTopMost(true);
    form1_.Hide();
    form4_.Show();
  }
}

void Form5::showPlayRate() {
  if (playRate_ && playRate_->Loaded()) {
    playRate_->Unload();
  }
  playRate_ = std::make_unique<Form6>(form1_.MediaPlayer1());
  Form6& dialog = *playRate_;
  dialog.Load();
  dialog.Move(form1_.Left() + form1_.Width() / 2, form1_.Top() + form1_.Height() / 2);
  dialog.setTopMost(true);
  dialog.Show();
}

void Form5::toggleMute() {
  mediaplayer::MediaPlayer& player = form1_.MediaPlayer1();
  if (form4_.bmute) {
    form4_.bmute = false;
    player.setVolume(static_cast<int>(form4_.CurrentVolume));
  } else {
    form4_.bmute = true;
    form4_.CurrentVolume = player.Volume();
    player.setVolume(mediaplayer::MediaPlayer::kSilent);
  }
}

void Form5::Timer1_Timer() {
  ++ticks_;
  if (isActiveWindow()) {
    focused_once_ = true;
    return;
  }
  if (focused_once_ || ticks_ >= kTicksBeforeFocus) {
    Unload();
  }
}

}  // namespace kvn::player
