/*
 * Shows the player's medium as rows of text that refresh() rewrites in place. The constructor lays
 * out three groups of labels, starts a repeating timer and fills the rows once; after that each
 * tick asks the player again, since details of the streams may become known only after the medium
 * has loaded. The free functions turn seconds and bit rates into text, with a dash for an unknown
 * rate. The player is held by reference and must outlive the dialog.
 */
#include "platform/mediaplayer/statistics_dialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "platform/mediaplayer/media_player.h"

namespace kvn::mediaplayer {
namespace {

constexpr int kRefreshMilliseconds = 500;
const char* const kUnknown = "-";

QString textOrDash(const std::string& text) {
  return text.empty() ? QString(kUnknown) : QString::fromStdString(text);
}

// Hours appear only from 3600 seconds on. 7384.5 gives 2 hours, 7384 / 60 % 60 = 3 minutes and a
// rest of 4.5 seconds, hence "2:03:04.5". Negative input counts as 0.
QString clockText(double seconds) {
  const double clamped = std::max(0.0, seconds);
  const int whole = static_cast<int>(std::floor(clamped));
  const int hours = whole / 3600;
  const int minutes = whole / 60 % 60;
  const double rest = clamped - hours * 3600 - minutes * 60;
  // The width of 4 takes in two digits, the point and one decimal, so 5.2 is padded to "05.2".
  QString text = QString("%1:%2").arg(minutes, 2, 10, QChar('0')).arg(rest, 4, 'f', 1, QChar('0'));
  if (hours > 0) {
    text = QString("%1:").arg(hours) + text;
  }
  return text;
}

QLabel* valueLabel(QWidget* parent) {
  auto* label = new QLabel(kUnknown, parent);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setMinimumWidth(220);
  return label;
}

}  // namespace

QString positionText(double position, double duration) {
  return clockText(position) + " / " + clockText(duration);
}

QString bitRateText(double bitsPerSecond) {
  // Written as a negated test so that NaN, which compares false, ends here together with zero and
  // negative rates.
  if (!(bitsPerSecond > 0)) {
    return kUnknown;
  }
  // The unit changes at one million: 999000 reads "999 kbit/s" and 1000000 reads "1.00 Mbit/s".
  if (bitsPerSecond >= 1e6) {
    return QString("%1 Mbit/s").arg(bitsPerSecond / 1e6, 0, 'f', 2);
  }
  return QString("%1 kbit/s").arg(std::lround(bitsPerSecond / 1e3));
}

StatisticsDialog::StatisticsDialog(MediaPlayer& player, QWidget* parent)
    : QDialog(parent), player_(player), refreshTimer_(new QTimer(this)) {
  setWindowTitle("Statistics");
  auto* layout = new QVBoxLayout(this);

  auto* medium = new QGroupBox("Medium", this);
  auto* mediumForm = new QFormLayout(medium);
  fileLabel_ = valueLabel(medium);
  formatLabel_ = valueLabel(medium);
  positionLabel_ = valueLabel(medium);
  mediumForm->addRow("File:", fileLabel_);
  mediumForm->addRow("Format:", formatLabel_);
  mediumForm->addRow("Position:", positionLabel_);
  layout->addWidget(medium);

  auto* video = new QGroupBox("Video", this);
  auto* videoForm = new QFormLayout(video);
  videoCodecLabel_ = valueLabel(video);
  sizeLabel_ = valueLabel(video);
  frameRateLabel_ = valueLabel(video);
  videoBitRateLabel_ = valueLabel(video);
  videoForm->addRow("Codec:", videoCodecLabel_);
  videoForm->addRow("Frame size:", sizeLabel_);
  videoForm->addRow("Frame rate:", frameRateLabel_);
  videoForm->addRow("Bit rate:", videoBitRateLabel_);
  layout->addWidget(video);

  auto* audio = new QGroupBox("Audio", this);
  auto* audioForm = new QFormLayout(audio);
  audioCodecLabel_ = valueLabel(audio);
  audioFormatLabel_ = valueLabel(audio);
  audioBitRateLabel_ = valueLabel(audio);
  audioForm->addRow("Codec:", audioCodecLabel_);
  audioForm->addRow("Sound:", audioFormatLabel_);
  audioForm->addRow("Bit rate:", audioBitRateLabel_);
  layout->addWidget(audio);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  connect(refreshTimer_, &QTimer::timeout, this, &StatisticsDialog::refresh);
  // The timer runs from construction, not from the first show, so the rows also follow the player
  // in a dialog that is not shown, as long as events are processed. It is a child of the dialog
  // and is destroyed with it.
  refreshTimer_->start(kRefreshMilliseconds);
  // Without this call the rows would hold only dashes until the first tick.
  refresh();
}

void StatisticsDialog::refresh() {
  // The medium can go away while the dialog is up, for instance when a later open fails, so each
  // tick checks again and puts the dashes back.
  if (!player_.isOpen()) {
    fileLabel_->setText("No medium is open.");
    for (QLabel* label :
         {formatLabel_, videoCodecLabel_, sizeLabel_, frameRateLabel_, videoBitRateLabel_,
          audioCodecLabel_, audioFormatLabel_, audioBitRateLabel_}) {
      label->setText(kUnknown);
    }
    positionLabel_->setText(kUnknown);
    return;
  }
  const MediumInfo info = player_.mediumInfo();
  const QString path = QString::fromStdString(player_.FileName());
  fileLabel_->setText(QFileInfo(path).fileName());
  fileLabel_->setToolTip(path);
  formatLabel_->setText(textOrDash(info.format));
  positionLabel_->setText(positionText(player_.CurrentPosition(), player_.Duration()));
  // Video counts as present when both picture sides are above zero, whatever the codec name says.
  // Audio, further down, is judged by its codec name instead.
  if (info.hasVideo()) {
    videoCodecLabel_->setText(textOrDash(info.videoCodec));
    sizeLabel_->setText(QString("%1 x %2").arg(info.width).arg(info.height));
    frameRateLabel_->setText(info.frameRate > 0
                                 ? QString("%1 frames/s").arg(info.frameRate, 0, 'f', 3)
                                 : QString(kUnknown));
    videoBitRateLabel_->setText(bitRateText(info.videoBitRate));
  } else {
    videoCodecLabel_->setText("No video");
    for (QLabel* label : {sizeLabel_, frameRateLabel_, videoBitRateLabel_}) {
      label->setText(kUnknown);
    }
  }
  if (!info.audioCodec.empty()) {
    audioCodecLabel_->setText(textOrDash(info.audioCodec));
    audioFormatLabel_->setText(info.sampleRate > 0 ? QString("%1 Hz, %2 channel%3")
                                                         .arg(info.sampleRate)
                                                         .arg(info.channels)
                                                         .arg(info.channels == 1 ? "" : "s")
                                                   : QString(kUnknown));
    audioBitRateLabel_->setText(bitRateText(info.audioBitRate));
  } else {
    audioCodecLabel_->setText("No audio");
    audioFormatLabel_->setText(kUnknown);
    audioBitRateLabel_->setText(kUnknown);
  }
}

QString StatisticsDialog::rowText(const QString& caption) const {
  const QString wanted = caption + ":";
  // The form layouts belong to the group boxes and not to the dialog itself, so this relies on
  // findChildren searching recursively. "Codec" and "Bit rate" stand under both video and audio;
  // the first match found is returned.
  for (auto* form : findChildren<QFormLayout*>()) {
    for (int row = 0; row < form->rowCount(); ++row) {
      auto* label = form->itemAt(row, QFormLayout::LabelRole);
      auto* field = form->itemAt(row, QFormLayout::FieldRole);
      if (!label || !field) {
        continue;
      }
      auto* captionLabel = qobject_cast<QLabel*>(label->widget());
      auto* valueLabel = qobject_cast<QLabel*>(field->widget());
      if (captionLabel && valueLabel && captionLabel->text() == wanted) {
        return valueLabel->text();
      }
    }
  }
  // A caption that matches no row gives a null string, which tells it apart from the dash of an
  // unknown value.
  return {};
}

}  // namespace kvn::mediaplayer
