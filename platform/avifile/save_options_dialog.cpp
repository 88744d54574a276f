#include "platform/avifile/save_options_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kvn::avifile {

SaveOptionsDialog::SaveOptionsDialog(const CompressOptions& start, QWidget* parent)
    : QDialog(parent), compressors_(videoCompressors()) {
  setWindowTitle("Video Compression");
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  compressor_ = new QComboBox(this);
  compressor_->setObjectName("Compressor");
  compressor_->addItem("Full Frames (Uncompressed)");
  int chosen = 0;
  for (size_t i = 0; i < compressors_.size(); ++i) {
    compressor_->addItem(QString::fromStdString(compressors_[i].name));
    if (compressors_[i].handler == start.handler && start.handler != 0)
      chosen = int(i) + 1;
  }
  compressor_->setCurrentIndex(chosen);

  quality_ = new QSlider(Qt::Horizontal, this);
  quality_->setObjectName("Quality");
  quality_->setRange(0, 100);
  quality_->setValue(std::clamp(start.quality, 0, 10000) / 100);
  qualityValue_ = new QLabel(this);
  qualityValue_->setMinimumWidth(qualityValue_->fontMetrics().horizontalAdvance("100"));
  qualityValue_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto showQuality = [this] { qualityValue_->setText(QString::number(quality_->value())); };
  connect(quality_, &QSlider::valueChanged, this, showQuality);
  showQuality();

  keyFrames_ = new QCheckBox("&Key Frame Every", this);
  keyFrames_->setObjectName("KeyFrames");
  keyFrameEvery_ = new QSpinBox(this);
  keyFrameEvery_->setObjectName("KeyFrameEvery");
  keyFrameEvery_->setRange(1, 1000);
  keyFrameEvery_->setSuffix(" frames");
  keyFrameEvery_->setValue(start.keyFrameEvery > 0 ? start.keyFrameEvery : 12);
  keyFrames_->setChecked(start.keyFrameEvery > 0);
  connect(keyFrames_, &QCheckBox::toggled, keyFrameEvery_, &QWidget::setEnabled);

  auto* qualityRow = new QHBoxLayout;
  qualityRow->addWidget(quality_, 1);
  qualityRow->addWidget(qualityValue_);
  auto* keyRow = new QHBoxLayout;
  keyRow->addWidget(keyFrames_);
  keyRow->addWidget(keyFrameEvery_);
  keyRow->addStretch(1);

  auto* form = new QFormLayout;
  form->addRow("&Compressor:", compressor_);
  auto* qualityLabel = new QLabel("Compression &Quality:", this);
  qualityLabel->setBuddy(quality_);
  form->addRow(qualityLabel, qualityRow);
  form->addRow(keyRow);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addSpacing(6);
  layout->addWidget(buttons);
  setMinimumWidth(380);

  connect(compressor_, &QComboBox::currentIndexChanged, this,
          &SaveOptionsDialog::compressorChanged);
  compressorChanged();
}

void SaveOptionsDialog::compressorChanged() {
  // Full frames take no settings.
  const bool some = compressor_->currentIndex() > 0;
  quality_->setEnabled(some);
  keyFrames_->setEnabled(some);
  keyFrameEvery_->setEnabled(some && keyFrames_->isChecked());
}

CompressOptions SaveOptionsDialog::options() const {
  const int index = compressor_->currentIndex();
  if (index <= 0) {
    CompressOptions none;
    none.quality = quality_->value() * 100;
    return none;  // no codec parameters
  }
  return optionsFor(compressors_[size_t(index - 1)].handler, quality_->value() * 100,
                    keyFrames_->isChecked() ? keyFrameEvery_->value() : 0);
}

bool saveOptions(win32ui::HWND /*owner*/, CompressOptions* options) {
  if (!options)
    return false;
  // The dialog stays on top of every window, its owner's among them.
  SaveOptionsDialog dialog(*options);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  *options = dialog.options();
  return true;
}

}  // namespace kvn::avifile
