#pragma once
// OptionsDialog: the media player control's own options: the volume (in decibels, with a mute
// box) and the play rate. OK and Apply hand them to the control; Cancel changes nothing.
#include <QDialog>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QSlider;

namespace kvn::mediaplayer {

class MediaPlayer;

class OptionsDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kQuietestDecibels = -50;

  OptionsDialog(MediaPlayer& player, QWidget* parent = nullptr);

  QSlider* volumeSlider() const { return volumeSlider_; }
  QCheckBox* muteBox() const { return muteBox_; }
  QDoubleSpinBox* rateBox() const { return rateBox_; }

  // Gives the shown values to the control.
  void apply();

 private:
  void showVolumeText();

  MediaPlayer& player_;
  QSlider* volumeSlider_;
  QLabel* volumeText_;
  QCheckBox* muteBox_;
  QDoubleSpinBox* rateBox_;
};

}  // namespace kvn::mediaplayer
