#include "player/wizard/form3.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <system_error>
#include <utility>

#include "platform/forms/open_file_dialog.h"
#include "platform/forms/units.h"
#include "player/records/options_record.h"
#include "player/records/record_file.h"

namespace kvn::player {

namespace {

constexpr forms::Colour kFace = forms::RGB(214, 214, 206);

// The pictures of the three small buttons.
enum class Glyph { guide, removeItem, clearAll };

QImage glyphPicture(Glyph glyph, int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box(1.5, 1.5, size - 3.0, size - 3.0);
  if (glyph == Glyph::guide) {
    p.setPen(QPen(QColor(38, 76, 140), 1.2));
    p.setBrush(QColor(64, 112, 190));
    p.drawEllipse(box);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(size - 6);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, "?");
    return image;
  }
  // A small list of rows, crossed out in red: one row for "Remove item", all for "Clear all".
  const double left = box.left() + 1;
  const double right = box.right() - 1;
  for (int i = 0; i < 3; ++i) {
    const double y = box.top() + 3 + i * (box.height() - 6) / 2;
    const bool struck = glyph == Glyph::clearAll || i == 0;
    p.setPen(QPen(struck ? QColor(90, 90, 84) : QColor(160, 160, 150), 1.4));
    p.drawLine(QPointF(left, y), QPointF(right - 5, y));
  }
  p.setPen(QPen(QColor(196, 40, 32), 2.0, Qt::SolidLine, Qt::RoundCap));
  const QPointF c(right - 3, box.bottom() - 3);
  const double r = 3.0;
  if (glyph == Glyph::removeItem) {
    p.drawLine(c - QPointF(r, 0), c + QPointF(r, 0));
  } else {
    p.drawLine(c - QPointF(r, r), c + QPointF(r, r));
    p.drawLine(c + QPointF(-r, r), c + QPointF(r, -r));
  }
  return image;
}

// A horizontal band in the window's blue, darker towards `darkLeft`'s side.
QImage stripPicture(int width, int height, bool darkLeft) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient gradient(0, 0, width, 0);
  gradient.setColorAt(darkLeft ? 0 : 1, QColor(58, 84, 128));
  gradient.setColorAt(darkLeft ? 1 : 0, QColor(120, 146, 184));
  p.fillRect(image.rect(), gradient);
  return image;
}

}  // namespace

Form3::Form3(WizardVariables& variables, std::filesystem::path optionsFile)
    : Form("Form3"), v_(variables), optionsFile_(std::move(optionsFile)) {
  setCaption(kCaption);
  setBorderStyle(forms::vbFixedSingle);
  setMinButton(true);
  setMaxButton(false);
  setClientSize(7155, 4215);
  setBackColor(kFace);
  setStartUpPosition(forms::vbStartUpScreen);

  Picture2.Move(0, 0, 7155, 180);
  Picture2.setPicture(stripPicture(forms::toPixels(7155), forms::toPixels(180), true));
  Picture3.Move(0, 4125, 7155, 90);
  Picture3.setPicture(stripPicture(forms::toPixels(7155), forms::toPixels(90), false));

  // The design's label widths were measured with a narrower font: "Source file:" gets the room
  // it needs and the title follows it.
  Label10.Move(120, 360, 1005, 255);
  Label10.setCaption("Source file:");
  Label10.setBackColor(kFace);
  Label11.Move(1140, 360, 4215, 255);
  Label11.setBackColor(kFace);
  Label11.setFont("DejaVu Sans", 8.25, true);
  Text1.Move(5400, 360 - 45, 1575, 195 + 90);
  Text1.setFont("DejaVu Sans", 7.5);
  Text1.setText("00:00:00 - 00:00:00");
  Text1.setAlignment(2);

  // The job buttons: three in a row above the lists, three below.
  const std::pair<forms::CommandButton*, const char*> jobs[] = {
      {&Command3, "Image"},
      {&Command2, "Audio fragment"},
      {&Command1, "Video fragment"},
      {&Command7, "Join video fragments"},
      {&Command8, "Join audio fragments"},
      {&Command9, "Mix video and audio"},
  };
  constexpr float kJobLefts[] = {120, 2620, 5190};
  for (int i = 0; i < 6; ++i) {
    jobs[i].first->Move(kJobLefts[i % 3], i < 3 ? 840 : 3240, 1815, 375);
    jobs[i].first->setCaption(jobs[i].second);
  }

  List1.Move(120, 1370, 5265, 1740);
  List2.Move(4800, 1370, 1860, 1740);
  List2.ZOrder(0);  // over List1's right-hand side and its scroll bar

  auto pictureButton = [](forms::CommandButton& button, Glyph glyph, const char* tip) {
    button.setStyle(1);
    button.setBackColor(kFace);
    button.setPicture(glyphPicture(glyph, forms::toPixels(320) - 4));
    if (tip) {
      button.setToolTipText(tip);
    }
  };
  Command11.Move(6690, 1360, 320, 320);
  pictureButton(Command11, Glyph::guide, nullptr);
  Command5.Move(6690, 2385, 320, 320);
  pictureButton(Command5, Glyph::removeItem, "Remove item");
  Command6.Move(6690, 2790, 320, 320);
  pictureButton(Command6, Glyph::clearAll, "Clear all");

  Check1.Move(120, 3795, 4815, 255);
  Check1.setCaption("Use logo on top of all extracted video fragments");
  Check1.setBackColor(kFace);
  Command10.Move(5190, 3795 - 30, 1815, 255 + 60);
  Command10.setCaption("Choose logo...");

  Timer2.setInterval(1);

  Command1.Click = [this] { Command1_Click(); };
  Command2.Click = [this] { Command2_Click(); };
  Command3.Click = [this] { Command3_Click(); };
  Command5.Click = [this] { Command5_Click(); };
  Command6.Click = [this] { Command6_Click(); };
  Command7.Click = [this] { Command7_Click(); };
  Command8.Click = [this] { Command8_Click(); };
  Command9.Click = [this] { Command9_Click(); };
  Command10.Click = [this] { Command10_Click(); };
  Command11.Click = [this] { Command11_Click(); };
  Check1.Click = [this] { Check1_Click(); };
  List1.MouseDown = [this](int Button, int, float, float) { List1_MouseDown(Button); };
  List2.MouseDown = [this](int Button, int, float, float) { List2_MouseDown(Button); };
  List1.MouseMove = [this](int Button, int, float, float) { List1_MouseMove(Button); };
  List2.MouseMove = [this](int Button, int, float, float) { List2_MouseMove(Button); };
  List1.KeyDown = [this](int&, int) { List1_KeyDown(); };
  List2.KeyDown = [this](int&, int) { List2_KeyDown(); };
  List2.Scroll = [this] { List2_Scroll(); };
  Timer2.Timer = [this] { Timer2_Timer(); };
}

void Form3::Form_Load() {
  {
    const OptionsFile options(optionsFile_);
    if (options.flag(opt_insert_bool, OptionsReader::wizardWindow)) {
      v_.InsertBOOL = true;
      Check1.setValue(1);  // runs Check1_Click, which writes "1" again
    } else {
      v_.InsertBOOL = false;
      Check1.setValue(0);
    }
    v_.TrueInsertBitmapPath = options.text(opt_insert_bitmap_path);
    v_.InsertX = options.number(opt_insert_x).value_or(0);
    v_.InsertY = options.number(opt_insert_y).value_or(0);
  }
  v_.MediaNum = 0;
  v_.update_media_files = false;
  setTopMost(true);
  if (loadStatusWindow) {
    loadStatusWindow();
  }
}

void Form3::Form_Unload(int&) {
  if (unloadStatusWindow) {
    unloadStatusWindow();
  }
}

void Form3::writeRecord(int record, const std::string& text) {
  OptionsFile options(optionsFile_);
  options.write(record, text);
}

void Form3::setJobButtonsEnabled(bool enabled) {
  for (forms::CommandButton* b : jobButtons()) {
    b->setEnabled(enabled);
  }
}

void Form3::clearRow() {
  Label11.setCaption("");
  Text1.setText("");
}

bool Form3::AddMediaFile() {
  if (v_.MediaNum == 32767) {
    return false;
  }
  ++v_.MediaNum;
  Label11.setCaption(v_.FilePath);
  List1.AddItem(v_.FilePath);
  List2.AddItem(Text1.Text());
  setJobButtonsEnabled(true);
  const int last = List1.ListCount() - 1;
  List1.setListIndex(last);
  List2.setListIndex(last);
  v_.SelectedItem = static_cast<std::int16_t>(last);
  return true;
}

void Form3::Command1_Click() {
  v_.go_smjs_video = true;
}
void Form3::Command2_Click() {
  v_.go_smjs_audio = true;
}
void Form3::Command3_Click() {
  v_.go_smjs_image = true;
}
void Form3::Command7_Click() {
  v_.go_smjs_joinvideo = true;
}
void Form3::Command8_Click() {
  v_.go_smjs_joinaudio = true;
}
void Form3::Command9_Click() {
  v_.go_smjs_mix = true;
}

void Form3::Command5_Click() {
  if (v_.update_media_files) {
    return;
  }
  const int index = List1.ListIndex();
  if (List1.ListCount() == 0 || index < 0) {
    return;
  }
  v_.RemoveItem = static_cast<std::int16_t>(index);
  List1.RemoveItem(index);
  List2.RemoveItem(index);
  if (List1.ListCount() == 0) {
    setJobButtonsEnabled(false);
    clearRow();
  } else {
    Label11.setCaption(List1.List(0));
    Text1.setText(List2.List(0));
    v_.SelectedItem = 0;
    List1.setListIndex(0);
    List2.setListIndex(0);
  }
  v_.update_media_files = true;
}

void Form3::Command6_Click() {
  if (v_.update_media_files) {
    return;
  }
  if (List1.ListCount() == 0) {
    return;
  }
  v_.RemoveItem = -11;
  List1.Clear();
  List2.Clear();
  v_.update_media_files = true;
  setJobButtonsEnabled(false);
  clearRow();
}

void Form3::Command10_Click() {
  forms::OpenFileRequest request;
  request.owner = this;
  request.filters = {{"All video types", "*.bmp;*.jpg;*.gif;*.tga;*.avi;*.mpg;*.mpeg;*.wmv;*.asf"}};
  request.filterIndex = 1;
  request.title = "Korvane - Options - Image to insert";
  request.maxFile = kLogoPathLength;
  const forms::OpenFileResult answer = forms::GetOpenFileName(request);
  std::error_code ec;
  if (!answer.ok || answer.file.empty() || !std::filesystem::is_regular_file(answer.file, ec)) {
    return;  // cancelled, or no such file: the logo settings stay as they are
  }
  // The whole answer buffer: the path, then NUL characters up to its size.
  v_.TrueInsertBitmapPath = answer.file;
  v_.TrueInsertBitmapPath.resize(std::max(answer.file.size(), kLogoPathLength), '\0');
  // The logo position picker places the logo on the picture (its values however it closed).
  if (pickLogoPosition) {
    const auto [x, y] = pickLogoPosition(*this);
    v_.InsertX = x;
    v_.InsertY = y;
  }
  OptionsFile options(optionsFile_);
  options.write(opt_insert_y, std::to_string(v_.InsertY));
  options.write(opt_insert_x, std::to_string(v_.InsertX));
  options.write(opt_insert_bitmap_path, v_.TrueInsertBitmapPath);
}

void Form3::Command11_Click() {
  if (showQuickGuide) {
    showQuickGuide(*this);
  }
}

void Form3::Check1_Click() {
  switch (Check1.Value()) {
    case 0:
      v_.InsertBOOL = false;
      writeRecord(opt_insert_bool, "0");
      break;
    case 1:
      v_.InsertBOOL = true;
      writeRecord(opt_insert_bool, "1");
      break;
    default:  // greyed: nothing changes
      break;
  }
}

void Form3::followFrom(forms::ListBox& leader, forms::ListBox& other) {
  other.setListIndex(leader.ListIndex());
  Label11.setCaption(List1.ListIndex() >= 0 ? List1.List(List1.ListIndex()) : std::string());
  Text1.setText(List2.ListIndex() >= 0 ? List2.List(List2.ListIndex()) : std::string());
  v_.SelectedItem = static_cast<std::int16_t>(leader.ListIndex());
}

void Form3::mouseDownIn(forms::ListBox& clicked, forms::ListBox& other) {
  if (clicked.ListIndex() < 0) {
    setJobButtonsEnabled(false);
    clearRow();
    return;
  }
  if (!Command1.Enabled()) {
    setJobButtonsEnabled(true);
  }
  followFrom(clicked, other);
}

void Form3::List1_MouseDown(int) {
  mouseDownIn(List1, List2);
}

void Form3::List2_MouseDown(int) {
  mouseDownIn(List2, List1);
}

void Form3::List1_MouseMove(int Button) {
  if (Button == forms::vbLeftButton && List1.ListIndex() >= 0) {
    followFrom(List1, List2);
  }
}

void Form3::List2_MouseMove(int Button) {
  if (Button == forms::vbLeftButton && List2.ListIndex() >= 0) {
    followFrom(List2, List1);
  }
}

void Form3::List1_KeyDown() {
  v_.Changed1 = true;
}

void Form3::List2_KeyDown() {
  v_.Changed2 = true;
}

void Form3::List2_Scroll() {
  List1.setTopIndex(List2.TopIndex());
}

void Form3::Timer2_Timer() {
  auto carryOver = [this](forms::ListBox& leader, forms::ListBox& other, bool& changed) {
    if (List1.ListIndex() != List2.ListIndex() && changed) {
      if (leader.ListIndex() >= 0 && !Command1.Enabled()) {
        setJobButtonsEnabled(true);
      }
      followFrom(leader, other);
      changed = false;
    }
  };
  carryOver(List1, List2, v_.Changed1);
  carryOver(List2, List1, v_.Changed2);
}

}  // namespace kvn::player
