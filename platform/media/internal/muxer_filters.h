#pragma once
// Engine-private: the AVI multiplexer and the WAV writer. Both write, through libavformat, to
// the file named by the file writer connected to their output. Uncompressed inputs are stored
// raw (bottom-up RGB, 16-bit PCM); compressed inputs as they come. The file is finished (index
// and header sizes written) when every input has ended, or at the latest when the graph stops.
// Inputs may come from different threads (each compressor encodes on its own): a filter takes
// one input's sample or end at a time.
#include <mutex>

#include "platform/media/controls.h"
#include "platform/media/filter.h"
#include "platform/media/internal/ffmpeg_support.h"

namespace kvn::media {

class MuxerCore {
 public:
  ~MuxerCore();
  // Opens `path` as a file of `format` with one stream per input type.
  HResult open(const char* format, const std::string& path, const std::vector<MediaType>& inputs,
               bool bitExact);
  HResult write(size_t stream, const Sample& sample);
  HResult finish();
  bool isOpen() const { return output_ != nullptr; }

 private:
  struct Stream {
    MediaType type;
    AVStream* stream = nullptr;
    AVRational inputRate{25, 1};
    int64_t offset = AV_NOPTS_VALUE;  // first timestamp of a copied stream
    int64_t samplesWritten = 0;
    int bytesPerSample = 0;
    bool topDown = false;  // copied uncompressed pictures stored top row first
    SwsPtr scaler;
    FramePtr converted;
  };
  AVFormatContext* output_ = nullptr;
  bool headerWritten_ = false;
  std::vector<Stream> streams_;
  std::vector<uint8_t> buffer_;
};

class AviMuxFilter : public Filter, public AviMuxControl, public Positioning {
 public:
  AviMuxFilter();
  HResult setMode(InterleaveMode mode) override;
  HResult setInterleaving(int64_t period, int64_t preroll) override;
  HResult setMasterStream(int stream) override;
  HResult currentPosition(int64_t* position) override;
  HResult stopPosition(int64_t* position) override;
  HResult duration(int64_t* length) override;
  HResult setPositions(const int64_t* current, const int64_t* stop) override;

 protected:
  HResult checkInputType(const Pin& input, const MediaType& type) const override;
  std::vector<MediaType> offeredTypes(const Pin& pin) const override;
  void connected(Pin& pin) override;
  HResult start() override;
  void stop() override;
  HResult receive(Pin& input, const Sample& sample) override;
  HResult endOfStream(Pin& input) override;

 private:
  std::vector<Pin*> activeInputs();
  std::mutex mutex_;  // one input at a time
  MuxerCore core_;
  std::vector<Pin*> inputs_;  // connected inputs in stream order while running
  size_t ended_ = 0;
  InterleaveMode mode_ = InterleaveMode::None;
  int64_t period_ = kUnitsPerSecond;
  int64_t preroll_ = 0;
  int master_ = -1;
};

class WavWriterFilter : public Filter {
 public:
  WavWriterFilter();

 protected:
  HResult checkInputType(const Pin& input, const MediaType& type) const override;
  std::vector<MediaType> offeredTypes(const Pin& pin) const override;
  HResult start() override;
  void stop() override;
  HResult receive(Pin& input, const Sample& sample) override;
  HResult endOfStream(Pin& input) override;

 private:
  std::mutex mutex_;
  MuxerCore core_;
};

}  // namespace kvn::media
