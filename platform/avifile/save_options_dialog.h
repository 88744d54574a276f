#pragma once
// The compression options dialog, "Video Compression": the compressor list ("Full Frames
// (Uncompressed)" first, then the compressors that open here), the quality slider and the
// key-frame rate, with OK and Cancel. saveOptions (compress_options.h) shows it modally.
#include <QDialog>

#include "platform/avifile/compress_options.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class QSpinBox;

namespace kvn::avifile {

class SaveOptionsDialog : public QDialog {
  Q_OBJECT
 public:
  explicit SaveOptionsDialog(const CompressOptions& start, QWidget* parent = nullptr);
  // The choice as it stands.
  CompressOptions options() const;

 private:
  void compressorChanged();

  QComboBox* compressor_;
  QSlider* quality_;
  QLabel* qualityValue_;
  QCheckBox* keyFrames_;
  QSpinBox* keyFrameEvery_;
  std::vector<VideoCompressor> compressors_;
};

}  // namespace kvn::avifile
