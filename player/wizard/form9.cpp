#include "player/wizard/form9.h"

#include <QPainter>
#include <algorithm>

#include "platform/forms/units.h"
#include "player/wizard/form3.h"
#include "player/wizard/quick_guide_topics.h"

namespace kvn::player {

namespace {

constexpr forms::Colour kFace = forms::RGB(214, 214, 206);
constexpr forms::Colour kTextBack = forms::RGB(238, 238, 238);
constexpr forms::Colour kLink = forms::RGB(0, 0, 192);

// The guide's emblem: a question mark on a round blue badge.
QImage badgePicture(int size) {
  QImage image(size, size, QImage::Format_RGB32);
  image.fill(QColor(214, 214, 206));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QRadialGradient fill(size * 0.4, size * 0.35, size * 0.6);
  fill.setColorAt(0, QColor(120, 146, 184));
  fill.setColorAt(1, QColor(40, 64, 112));
  p.setBrush(fill);
  p.setPen(QPen(QColor(30, 44, 80), 1));
  p.drawEllipse(QRectF(2, 2, size - 4, size - 4));
  QFont font("DejaVu Sans", 16, QFont::Bold);
  p.setFont(font);
  p.setPen(QColor(255, 255, 255));
  p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, "?");
  return image;
}

// A thin band in the wizard's blue.
QImage bandPicture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient gradient(0, 0, width, 0);
  gradient.setColorAt(0, QColor(58, 84, 128));
  gradient.setColorAt(1, QColor(214, 214, 206));
  p.fillRect(image.rect(), gradient);
  return image;
}

}  // namespace

Form9::Form9() : Form("Form9") {
  setCaption("Korvane Wizard - Quick Guide");
  setBorderStyle(forms::vbFixedSingle);
  setControlBox(true);
  setMinButton(false);
  setMaxButton(false);
  setBackColor(kFace);
  setClientSize(7155, 5535);
  setStartUpPosition(forms::vbStartUpWindowsDefault);

  Frame1.Move(60, 0, 7035, 5475);
  Frame1.setBackColor(kFace);
  Picture1.Move(120, 300, 615, 615);
  Picture1.setPicture(badgePicture(forms::toPixels(615)));
  Picture2.Move(840, 240, 6135, 45);
  Picture2.setPicture(bandPicture(forms::toPixels(6135), forms::toPixels(45)));
  Picture3.Move(120, 2400, 6885, 45);
  Picture3.setPicture(bandPicture(forms::toPixels(6885), forms::toPixels(45)));

  Label1.Move(840, 360, 6135, 255);
  Label1.setCaption(
      "Korvane Wizard makes it easy for you to set up and run necessary media operation.");
  Label1.setBackColor(kFace);
  // The condensed face keeps the design's one-line labels on one line.
  Label1.setFont("DejaVu Sans Condensed", 7.5);

  const struct {
    forms::Label* label;
    const char* caption;
    float top, width;
  } topics[] = {
      {&Label2, "- you can extract current frame and save image to file", 600, 3855},
      {&Label3, "- extract audio fragment from video and audio files and save it as MP3 or WAVE",
       840, 5775},
      {&Label4, "- extract video fragment to one of system supported codec formats", 1080, 4815},
      {&Label5, "- join several selected video fragments and save it in one file", 1320, 4455},
      {&Label6, "- join several audio fragments and save it as MP3 or WAVE", 1560, 4335},
      {&Label7, "- mix audio and video fragments", 1800, 2295},
      {&Label8, "- use your own logo or static image on the surface of video", 2040, 4335},
  };
  for (const auto& topic : topics) {
    forms::Label& label = *topic.label;
    // The design's widths were measured with a narrower face: each topic gets the room to
    // the introduction's right edge.
    label.Move(840, topic.top, std::max(topic.width, 6135.0f), 255);
    label.setCaption(topic.caption);
    label.setBackColor(kFace);
    label.setForeColor(kLink);
    label.setFont("DejaVu Sans Condensed", 8);
    label.setMousePointer(forms::vbCustom);
    label.setMouseIcon(QCursor(Qt::PointingHandCursor));
  }
  Label2.Click = [this] { Label2_Click(); };
  Label3.Click = [this] { Label3_Click(); };
  Label4.Click = [this] { Label4_Click(); };
  Label5.Click = [this] { Label5_Click(); };
  Label6.Click = [this] { Label6_Click(); };
  Label7.Click = [this] { Label7_Click(); };
  Label8.Click = [this] { Label8_Click(); };

  Text1.Move(120, 2520, 6885, 2415);
  Text1.setBackColor(kTextBack);
  Text1.setLocked(true);
  Text1.setText(kQuickGuideWelcome);

  Command1.Move(5810, 5040, 1195, 375);
  Command1.setCaption("OK");
  Command1.Click = [this] { Command1_Click(); };
}

void Form9::Form_Load() {
  setTopMost(true);
  Text1.setText(kQuickGuideWelcome);
}

void Form9::Command1_Click() {
  Unload();
}

void Form9::showTopic(int topic) {
  Text1.setText(quickGuideText(topic));
}

void showQuickGuide(Form3& wizard) {
  Form9 guide;
  guide.Show(forms::vbModal, &wizard);
  if (guide.Loaded()) {
    guide.Unload();
  }
}

}  // namespace kvn::player
