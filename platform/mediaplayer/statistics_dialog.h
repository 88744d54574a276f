#pragma once
// StatisticsDialog: the media player control's statistics of the open medium (file, container,
// codecs, picture size, frame rate, bit rates, sound format and the position), refreshed twice a
// second while it is shown.
#include <QDialog>

class QLabel;
class QTimer;

namespace kvn::mediaplayer {

class MediaPlayer;

class StatisticsDialog : public QDialog {
  Q_OBJECT

 public:
  StatisticsDialog(MediaPlayer& player, QWidget* parent = nullptr);

  // The text shown in a row, by its caption without the colon ("Frame rate"); for tests.
  QString rowText(const QString& caption) const;

 private:
  void refresh();

  MediaPlayer& player_;
  QTimer* refreshTimer_;
  QLabel* fileLabel_;
  QLabel* formatLabel_;
  QLabel* videoCodecLabel_;
  QLabel* sizeLabel_;
  QLabel* frameRateLabel_;
  QLabel* videoBitRateLabel_;
  QLabel* audioCodecLabel_;
  QLabel* audioFormatLabel_;
  QLabel* audioBitRateLabel_;
  QLabel* positionLabel_;
};

// "1 min 05.2 s of 3 min 00.0 s" style text of a position and a length; for tests.
QString positionText(double position, double duration);
// "1.2 Mbit/s", "128 kbit/s", "-" for 0.
QString bitRateText(double bitsPerSecond);

}  // namespace kvn::mediaplayer
