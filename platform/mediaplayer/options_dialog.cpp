/*
 * Fills a small form from the player's current volume and rate; edits then stay in the form's
 * widgets until apply() writes both values back through the player's setters. The slider counts
 * whole decibels and the player hundredths, so a volume is divided by 100 on the way in and
 * multiplied by 100 on the way out. The player is held by reference and must outlive the dialog.
 */
#include "platform/mediaplayer/options_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/mediaplayer/media_player.h"

namespace kvn::mediaplayer {

OptionsDialog::OptionsDialog(MediaPlayer& player, QWidget* parent)
    : QDialog(parent), player_(player) {
  setWindowTitle("Player Options");
  auto* layout = new QVBoxLayout(this);

  auto* sound = new QGroupBox("Sound", this);
  auto* soundForm = new QFormLayout(sound);
  auto* volumeRow = new QHBoxLayout;
  volumeSlider_ = new QSlider(Qt::Horizontal, sound);
  volumeSlider_->setRange(kQuietestDecibels, 0);
  volumeSlider_->setPageStep(5);
  volumeSlider_->setTickPosition(QSlider::TicksBelow);
  volumeSlider_->setTickInterval(10);
  volumeSlider_->setMinimumWidth(200);
  volumeText_ = new QLabel(sound);
  volumeText_->setMinimumWidth(50);
  volumeText_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  volumeRow->addWidget(volumeSlider_);
  volumeRow->addWidget(volumeText_);
  soundForm->addRow("Volume:", volumeRow);
  muteBox_ = new QCheckBox("Mute", sound);
  soundForm->addRow("", muteBox_);
  layout->addWidget(sound);

  auto* playback = new QGroupBox("Playback", this);
  auto* playbackForm = new QFormLayout(playback);
  rateBox_ = new QDoubleSpinBox(playback);
  // The player takes a wider range than this; the spin box pulls a rate beyond it to the nearest
  // end, so 8 shows as 4.00.
  rateBox_->setRange(0.1, 4.0);
  rateBox_->setDecimals(2);
  rateBox_->setSingleStep(0.05);
  rateBox_->setSuffix(" x normal speed");
  playbackForm->addRow("Play rate:", rateBox_);
  layout->addWidget(playback);

  auto* buttons = new QDialogButtonBox(
      QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    apply();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Apply has neither the accept nor the reject role, so neither box signal reports it; its click
  // is connected directly and the dialog stays open.
  connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
          &OptionsDialog::apply);
  layout->addWidget(buttons);

  const int volume = player.Volume();
  muteBox_->setChecked(volume <= MediaPlayer::kSilent);
  // Integer division drops the fraction toward zero, so -2550 shows as -25; max() holds levels
  // below -5000 at -50.
  volumeSlider_->setValue(muteBox_->isChecked() ? kQuietestDecibels
                                                : std::max(kQuietestDecibels, volume / 100));
  rateBox_->setValue(player.Rate());
  // Connected only after the initial values are set, so the explicit call below gives the first
  // text and enabled state.
  connect(volumeSlider_, &QSlider::valueChanged, this, &OptionsDialog::showVolumeText);
  connect(muteBox_, &QCheckBox::toggled, this, &OptionsDialog::showVolumeText);
  showVolumeText();
}

void OptionsDialog::showVolumeText() {
  // Muting only disables the slider; its value stays, so clearing the box brings the same level
  // back.
  volumeSlider_->setEnabled(!muteBox_->isChecked());
  volumeText_->setText(muteBox_->isChecked() ? QString("muted")
                                             : QString("%1 dB").arg(volumeSlider_->value()));
}

void OptionsDialog::apply() {
  player_.setVolume(muteBox_->isChecked() ? MediaPlayer::kSilent : volumeSlider_->value() * 100);
  player_.setRate(rateBox_->value());
}

}  // namespace kvn::mediaplayer
