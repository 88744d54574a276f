#include "player/wizard/form3.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>
#include <utility>

#include "platform/forms/units.h"
#include "player/shell/options_record.h"
#include "player/shell/record_file.h"

namespace kvn::player {

namespace {

const QColor kFace = forms::toQColor(forms::RGB(214, 214, 206));

QRect twipsRect(int left, int top, int width, int height) {
  return QRect(forms::toPixels(left), forms::toPixels(top), forms::toPixels(width),
               forms::toPixels(height));
}

// The pictures of the three small buttons, drawn at the button's size.
enum class Glyph { guide, removeItem, clearAll };

QIcon glyphIcon(Glyph glyph, int size) {
  QPixmap pixmap(size * 2, size * 2);
  pixmap.setDevicePixelRatio(2.0);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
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
    return QIcon(pixmap);
  }
  // A small list of rows...
  p.setPen(QPen(QColor(90, 90, 84), 1.0));
  const double left = box.left() + 1;
  const double right = box.right() - 1;
  const int rows = glyph == Glyph::removeItem ? 1 : 3;
  for (int i = 0; i < 3; ++i) {
    const double y = box.top() + 3 + i * (box.height() - 6) / 2;
    p.setPen(QPen(i < rows || glyph == Glyph::clearAll ? QColor(90, 90, 84) : QColor(160, 160, 150),
                  1.4));
    p.drawLine(QPointF(left, y), QPointF(right - 5, y));
  }
  // ...crossed out in red.
  p.setPen(QPen(QColor(196, 40, 32), 2.0, Qt::SolidLine, Qt::RoundCap));
  const QPointF c(right - 3, box.bottom() - 3);
  const double r = 3.0;
  if (glyph == Glyph::removeItem) {
    p.drawLine(c - QPointF(r, 0), c + QPointF(r, 0));
  } else {
    p.drawLine(c - QPointF(r, r), c + QPointF(r, r));
    p.drawLine(c + QPointF(-r, r), c + QPointF(r, -r));
  }
  return QIcon(pixmap);
}

}  // namespace

Form3::Form3(WizardVariables& variables, std::filesystem::path optionsFile)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      v_(variables),
      optionsFile_(std::move(optionsFile)) {
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowTitle(kCaption);
  setFixedSize(forms::toPixels(7155), forms::toPixels(4215));
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kFace);
  palette.setColor(QPalette::Button, kFace);
  setPalette(palette);
  setAutoFillBackground(true);
  // The dialog font of the design: 8 points at 15 twips a pixel.
  QFont font = this->font();
  font.setPixelSize(11);
  setFont(font);
  buildControls();
  registration_ = std::make_unique<windows::WindowRegistration>(
      kWindowClass, kCaption, [](uint32_t, uintptr_t, intptr_t) -> intptr_t { return 0; });
  Form_Load();
}

Form3::~Form3() = default;

void Form3::buildControls() {
  auto label = [this](const QString& text, QRect rect) {
    auto* l = new QLabel(text, this);
    l->setGeometry(rect);
    return l;
  };
  auto button = [this](const QString& text, QRect rect) {
    auto* b = new QPushButton(text, this);
    b->setGeometry(rect);
    return b;
  };

  Label10 = label("Source file:", twipsRect(120, 360, 855, 255));
  // The design's width was measured with a narrower font: let the caption show whole.
  Label10->resize(std::max(Label10->width(), Label10->sizeHint().width()), Label10->height());
  Label11 = label("", twipsRect(960, 360, 4455, 255));
  QFont bold = Label11->font();
  bold.setBold(true);
  Label11->setFont(bold);
  Label11->setTextFormat(Qt::PlainText);
  Label11->move(std::max(Label11->x(), Label10->geometry().right() + 4), Label11->y());
  Text1 = new QLineEdit("00:00:00 - 00:00:00", this);
  Text1->setGeometry(twipsRect(5400, 360 - 30, 1575, 195 + 60));
  Text1->setAlignment(Qt::AlignCenter);
  Text1->setTextMargins(0, 0, 0, 0);
  Text1->setStyleSheet(
      "QLineEdit { border: 1px solid rgb(128, 128, 120); padding: 0px; background: white; }");
  // A range set from outside shows from its start.
  connect(Text1, &QLineEdit::textChanged, this, [this] {
    if (!Text1->hasFocus()) {
      Text1->setCursorPosition(0);
    }
  });
  QFont small = Text1->font();
  small.setPixelSize(10);
  Text1->setFont(small);
  Text1->setFrame(true);

  Command3 = button("Image", twipsRect(120, 840, 1815, 375));
  Command2 = button("Audio fragment", twipsRect(2620, 840, 1815, 375));
  Command1 = button("Video fragment", twipsRect(5190, 840, 1815, 375));

  List1 = new RowListBox(this);
  List1->setGeometry(twipsRect(120, 1370, 5265, 1740));
  List1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  List1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  List2 = new RowListBox(this);
  List2->setGeometry(twipsRect(4800, 1370, 1860, 1740));
  List2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  for (RowListBox* list : {List1, List2}) {
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    list->setUniformItemSizes(true);
    list->setTextElideMode(Qt::ElideRight);
  }
  List2->raise();

  auto toolButton = [this](Glyph glyph, const QString& tip, QRect rect) {
    auto* b = new QToolButton(this);
    b->setGeometry(rect);
    b->setIcon(glyphIcon(glyph, rect.width() - 4));
    b->setIconSize(QSize(rect.width() - 4, rect.height() - 4));
    b->setAutoRaise(false);
    b->setToolTip(tip);
    return b;
  };
  Command11 = toolButton(Glyph::guide, "Quick guide", twipsRect(6690, 1360, 320, 320));
  Command5 = toolButton(Glyph::removeItem, "Remove item", twipsRect(6690, 2385, 320, 320));
  Command6 = toolButton(Glyph::clearAll, "Clear all", twipsRect(6690, 2790, 320, 320));

  Command7 = button("Join video fragments", twipsRect(120, 3240, 1815, 375));
  Command8 = button("Join audio fragments", twipsRect(2620, 3240, 1815, 375));
  Command9 = button("Mix video and audio", twipsRect(5190, 3240, 1815, 375));

  Check1 = new QCheckBox("Use logo on top of all extracted video fragments", this);
  Check1->setGeometry(twipsRect(120, 3795, 4815, 255));
  Command10 = button("Choose logo...", twipsRect(5190, 3795 - 30, 1815, 255 + 60));

  Timer2 = new QTimer(this);
  Timer2->setInterval(1);

  jobButtons_ = {Command1, Command2, Command3, Command7, Command8, Command9};

  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
  connect(Command5, &QToolButton::clicked, this, [this] { Command5_Click(); });
  connect(Command6, &QToolButton::clicked, this, [this] { Command6_Click(); });
  connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
  connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
  connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
  connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
  connect(Command11, &QToolButton::clicked, this, [this] { Command11_Click(); });
  connect(Check1, &QCheckBox::stateChanged, this, [this] { Check1_Click(); });
  connect(List1, &RowListBox::MouseDown, this, [this](int b) { List1_MouseDown(b); });
  connect(List2, &RowListBox::MouseDown, this, [this](int b) { List2_MouseDown(b); });
  connect(List1, &RowListBox::MouseMove, this, [this](int b) { List1_MouseMove(b); });
  connect(List2, &RowListBox::MouseMove, this, [this](int b) { List2_MouseMove(b); });
  connect(List1, &RowListBox::KeyDown, this, [this] { List1_KeyDown(); });
  connect(List2, &RowListBox::KeyDown, this, [this] { List2_KeyDown(); });
  connect(List2->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { List2_Scroll(); });
  connect(Timer2, &QTimer::timeout, this, [this] { Timer2_Timer(); });
}

void Form3::Form_Load() {
  {
    RecordFile options(optionsFile_, RecordFile::kOptionsLength);
    if (flagOn(options.read(opt_insert_bool))) {
      v_.InsertBOOL = true;
      Check1->setChecked(true);  // runs Check1_Click, which writes "1" again
    } else {
      v_.InsertBOOL = false;
      Check1->setChecked(false);
    }
    v_.TrueInsertBitmapPath = options.read(opt_insert_bitmap_path);
    v_.InsertX = integerValue(options.read(opt_insert_x)).value_or(0);
    v_.InsertY = integerValue(options.read(opt_insert_y)).value_or(0);
  }
  v_.MediaNum = 0;
  v_.update_media_files = false;
  Timer2->start();
}

void Form3::writeRecord(int record, const std::string& text) {
  RecordFile options(optionsFile_, RecordFile::kOptionsLength);
  options.write(record, text);
}

void Form3::makeTopMost() {
  raise();
  if (registration_) {
    registration_->bringToTop();
  }
}

void Form3::centreOnScreen() {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
  placed_ = true;
}

void Form3::setJobButtonsEnabled(bool enabled) {
  for (QPushButton* b : jobButtons_) {
    b->setEnabled(enabled);
  }
}

void Form3::showRow(int index) {
  QListWidgetItem* title = List1->item(List1->ListIndex());
  QListWidgetItem* range = List2->item(List2->ListIndex());
  Label11->setText(title ? title->text() : QString());
  Text1->setText(range ? range->text() : QString());
  v_.SelectedItem = static_cast<std::int16_t>(index);
}

bool Form3::AddMediaFile() {
  if (v_.MediaNum == 32767) {
    return false;
  }
  ++v_.MediaNum;
  Label11->setText(QString::fromStdString(v_.FilePath));
  List1->addItem(QString::fromStdString(v_.FilePath));
  List2->addItem(Text1->text());
  setJobButtonsEnabled(true);
  const int last = List1->count() - 1;
  List1->setListIndex(last);
  List2->setListIndex(last);
  List2->scrollToItem(List2->item(last));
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
  const int index = List1->ListIndex();
  if (List1->count() == 0 || index < 0) {
    return;
  }
  v_.RemoveItem = static_cast<std::int16_t>(index);
  delete List1->takeItem(index);
  delete List2->takeItem(index);
  if (List1->count() == 0) {
    setJobButtonsEnabled(false);
    Label11->clear();
    Text1->clear();
  } else {
    List1->setListIndex(0);
    List2->setListIndex(0);
    Label11->setText(List1->item(0)->text());
    Text1->setText(List2->item(0)->text());
    v_.SelectedItem = 0;
  }
  v_.update_media_files = true;
}

void Form3::Command6_Click() {
  if (v_.update_media_files) {
    return;
  }
  if (List1->count() == 0) {
    return;
  }
  v_.RemoveItem = -11;
  List1->clear();
  List2->clear();
  v_.update_media_files = true;
  setJobButtonsEnabled(false);
  Label11->clear();
  Text1->clear();
}

void Form3::Command10_Click() {
  if (chooseLogo) {
    chooseLogo(*this);
  }
}

void Form3::Command11_Click() {
  if (showQuickGuide) {
    showQuickGuide(*this);
  }
}

void Form3::Check1_Click() {
  switch (Check1->checkState()) {
    case Qt::Unchecked:
      v_.InsertBOOL = false;
      writeRecord(opt_insert_bool, "0");
      break;
    case Qt::Checked:
      v_.InsertBOOL = true;
      writeRecord(opt_insert_bool, "1");
      break;
    case Qt::PartiallyChecked:
      break;
  }
}

void Form3::followFrom(RowListBox* leader, RowListBox* other) {
  other->setListIndex(leader->ListIndex());
  showRow(leader->ListIndex());
}

void Form3::mouseDownIn(RowListBox* clicked, RowListBox* other) {
  if (clicked->ListIndex() < 0) {
    setJobButtonsEnabled(false);
    Label11->clear();
    Text1->clear();
    return;
  }
  if (!Command1->isEnabled()) {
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

void Form3::List1_MouseMove(int button) {
  if (button == forms::vbLeftButton && List1->ListIndex() >= 0) {
    followFrom(List1, List2);
  }
}

void Form3::List2_MouseMove(int button) {
  if (button == forms::vbLeftButton && List2->ListIndex() >= 0) {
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
  List1->setTopIndex(List2->TopIndex());
}

void Form3::Timer2_Timer() {
  auto carryOver = [this](RowListBox* leader, RowListBox* other, bool& changed) {
    if (List1->ListIndex() != List2->ListIndex() && changed) {
      if (leader->ListIndex() >= 0 && !Command1->isEnabled()) {
        setJobButtonsEnabled(true);
      }
      followFrom(leader, other);
      changed = false;
    }
  };
  carryOver(List1, List2, v_.Changed1);
  carryOver(List2, List1, v_.Changed2);
}

void Form3::closeEvent(QCloseEvent* event) {
  event->accept();
  if (unloaded) {
    unloaded();
  }
}

void Form3::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  QPainter p(this);
  // A band across the top (Picture2) and one along the bottom (Picture3).
  QLinearGradient top(0, 0, width(), 0);
  top.setColorAt(0, QColor(58, 84, 128));
  top.setColorAt(1, QColor(120, 146, 184));
  p.fillRect(QRect(0, 0, width(), forms::toPixels(180)), top);
  QLinearGradient bottom(0, 0, width(), 0);
  bottom.setColorAt(0, QColor(120, 146, 184));
  bottom.setColorAt(1, QColor(58, 84, 128));
  p.fillRect(QRect(0, height() - forms::toPixels(90), width(), forms::toPixels(90)), bottom);
  // The frame that holds the controls: an etched line around them and between the groups.
  auto etched = [&p](QLine line) {
    p.setPen(QColor(160, 160, 150));
    p.drawLine(line);
    p.setPen(QColor(246, 246, 240));
    p.drawLine(line.translated(line.dy() == 0 ? 0 : 1, line.dy() == 0 ? 1 : 0));
  };
  const int left = forms::toPixels(60);
  const int right = width() - forms::toPixels(60);
  etched(QLine(left, forms::toPixels(720), right, forms::toPixels(720)));
  etched(QLine(left, forms::toPixels(1290), right, forms::toPixels(1290)));
  etched(QLine(left, forms::toPixels(3180), right, forms::toPixels(3180)));
  etched(QLine(left, forms::toPixels(3705), right, forms::toPixels(3705)));
}

}  // namespace kvn::player
