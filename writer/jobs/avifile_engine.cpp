#include "writer/jobs/avifile_engine.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include <QPainter>

#include "platform/avifile/avifile.h"
#include "platform/avifile/bitmap_header.h"
#include "platform/avifile/compress_options.h"
#include "platform/avifile/frame_access.h"
#include "platform/windows/window_directory.h"
#include "writer/jobs/avifile_bitmaps.h"
#include "writer/jobs/frame_bitmap.h"
#include "writer/jobs/job_dialogs.h"

namespace kvn::writer {
namespace {

using avifile::AviFile;
using avifile::AviStream;
using avifile::kOk;

constexpr int32_t kStatusDone = 7;
constexpr int32_t kAudioChunkSamples = 98000;
constexpr const char* kProgressClass = "ThunderRT6FormDC";
constexpr const char* kFirstCaption = "0 % copied";
constexpr int kModeCopy = 0;
constexpr int kModeDump = 2;
constexpr int kModeLogo = 3;

bool flagFileExists(const SmjsJob& job) {
  std::error_code ec;
  return !job.FlagFilePath.empty() && std::filesystem::exists(job.FlagFilePath, ec);
}

// The pixel rows of a packed frame (after its header and colour table) and their size.
struct FramePixels {
  const uint8_t* data = nullptr;
  int32_t bytes = 0;
};
FramePixels pixelsOf(const std::vector<uint8_t>& packed) {
  if (packed.size() < avifile::kBitmapHeaderSize)
    return {};
  const auto h = avifile::headerOf(packed.data());
  const size_t table = h.bitCount <= 8 ? 4 * size_t(h.clrUsed ? h.clrUsed : 1u << h.bitCount)
                                       : 4 * size_t(h.clrUsed);
  const size_t offset = avifile::kBitmapHeaderSize + table;
  const size_t image =
      h.sizeImage ? h.sizeImage
                  : size_t(avifile::rowSize(h)) * size_t(h.height < 0 ? -h.height : h.height);
  if (offset + image > packed.size())
    return {};
  return {packed.data() + offset, int32_t(image)};
}

std::vector<uint8_t> copyPacked(const uint8_t* frame) {
  const auto h = avifile::headerOf(frame);
  return std::vector<uint8_t>(frame, frame + avifile::kBitmapHeaderSize + h.sizeImage);
}

// The logo drawn unscaled onto the frame at the logo position; the result as a 24-bit frame.
std::vector<uint8_t> withLogo(const uint8_t* frame, const QImage& logo, int percentX,
                              int percentY) {
  std::vector<uint8_t> packed = copyPacked(frame);
  if (logo.isNull())
    return packed;
  QImage picture = packed_dib_to_image(packed.data(), packed.size());
  if (picture.isNull())
    return packed;
  const int x = int((picture.width() - logo.width()) * percentX * 0.001);
  const int y = int((picture.height() - logo.height()) * percentY * 0.001);
  {
    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(x, y, logo);
  }
  std::vector<uint8_t> converted = bitmap_to_packed_dib(picture, 24);
  return converted.empty() ? packed : converted;
}

}  // namespace

bool takeFrameFresh(int Freq, int& counter) {
  if (Freq >= 100)
    return true;
  if (Freq <= 0)
    return false;
  if (Freq >= 50) {
    if (counter == 100 / (100 - Freq)) {
      counter = 0;
      return false;
    }
    return true;
  }
  if (counter == 100 / Freq) {
    counter = 0;
    return true;
  }
  return false;
}

void AviFileEngine::setProgressCaption(int percent) {
  const std::string caption = std::to_string(percent) + " % copied";
  if (!progressWindow_ || !windows::isWindow(progressWindow_)) {
    progressWindow_ = windows::findWindow(kProgressClass, rememberedCaption_.c_str());
    if (!progressWindow_)
      return;
  }
  if (windows::setWindowCaption(progressWindow_, caption))
    rememberedCaption_ = caption;
}

void AviFileEngine::showPercent(int percent) {
  if (percent == shownPercent_)
    return;
  shownPercent_ = percent;
  setProgressCaption(percent);
}

void AviFileEngine::Rip(SmjsJob& job) {
  int counter = 0;
  // Modes other than copy, dump and logo copy are copies.
  const int mode = job.action == kModeDump || job.action == kModeLogo ? job.action : kModeCopy;
  const bool dump = mode == kModeDump;
  if (flagFileExists(job)) {
    job.ID = kStatusDone;
    return;
  }
  rememberedCaption_ = kFirstCaption;
  progressWindow_ = {};
  shownPercent_ = 0;

  // Handles are released in reverse order on every way out; the output file is then laid out
  // with what was written.
  std::shared_ptr<AviFile> source, output;
  if (AviFile::open(job.FilePath, avifile::OpenMode::read, &source) != kOk)
    return;
  // An output that is the source (by any name) would empty it before it is read: that output
  // cannot be opened, as a failing open ends the copy.
  std::error_code same;
  if (std::filesystem::equivalent(job.FilePath, job.OutFilePath, same))
    return;
  if (!dump && AviFile::open(job.OutFilePath, avifile::OpenMode::writeCreate, &output) != kOk)
    return;
  std::shared_ptr<AviStream> sourceVideo;
  if (source->getStream(avifile::kStreamTypeVideo, 0, &sourceVideo) != kOk)
    return;
  std::unique_ptr<avifile::FrameAccess> frames;
  if (avifile::getFrameOpen(sourceVideo, &frames) != kOk)
    return;
  const uint8_t* first = frames->getFrame(sourceVideo->start());
  if (!first)
    return;
  std::vector<uint8_t> lastTaken = copyPacked(first);
  std::vector<uint8_t> keptHeader(lastTaken.begin(),
                                  lastTaken.begin() + avifile::kBitmapHeaderSize);
  const avifile::StreamInfo videoInfo = sourceVideo->info();
  std::shared_ptr<AviStream> outputVideo;
  if (!dump && output->createStream(videoInfo, &outputVideo) != kOk)
    return;

  // The range as samples, held inside the stream so every frame of it can be read.
  const int32_t lastSample = sourceVideo->start() + std::max(sourceVideo->length(), 1) - 1;
  const int32_t start = std::clamp(sourceVideo->timeToSample(int64_t(job.PosBegin) * 1000),
                                   sourceVideo->start(), lastSample);
  const int32_t end = std::clamp(sourceVideo->timeToSample(int64_t(job.PosEnd) * 1000),
                                 sourceVideo->start(), lastSample);

  if (flagFileExists(job)) {
    job.ID = kStatusDone;
    return;
  }

  std::shared_ptr<AviStream> compressed;
  if (!dump) {
    JobDialogs* dialogs = jobDialogs();
    const DialogOwner owner = dialogs ? dialogs->findOwner() : DialogOwner{};
    avifile::CompressOptions options;
    while (true) {
      if (!dialogs || !dialogs->chooseCompression(owner, &options)) {
        avifile::saveOptionsFree(&options);
        job.ID = kStatusDone;
        return;
      }
      if (!options.parms.empty())
        break;
      dialogs->showMessage(owner, "Video fragment must be compressed, please choose codec!",
                           "Korvane", MessageIcon::information);
    }
    const avifile::HResult made = avifile::makeCompressedStream(&compressed, outputVideo, options);
    avifile::saveOptionsFree(&options);
    if (made != kOk)
      return;
    if (compressed->setFormat(keptHeader.data(), int32_t(keptHeader.size())) != kOk)
      return;
  }

  QImage logo;
  if (mode == kModeLogo)
    logo = load_logo_bitmap(job.InsertBitmapPath);  // no logo when it cannot be read

  for (int32_t k = start; k <= end; ++k) {
    if (!dump) {
      ++counter;
      if (takeFrameFresh(job.Freq, counter)) {
        if (const uint8_t* frame = frames->getFrame(k))
          lastTaken = mode == kModeLogo ? withLogo(frame, logo, job.percentX, job.percentY)
                                        : copyPacked(frame);
      }
    } else {
      if (const uint8_t* frame = frames->getFrame(k))
        write_frame_bitmap(job.OutFilePath, copyPacked(frame));
      continue;
    }
    if (flagFileExists(job)) {
      job.ID = kStatusDone;
      return;
    }
    showPercent(end == start ? 50 : int(double(k - start) / double(end - start) * 100.0));
    const FramePixels pixels = pixelsOf(lastTaken);
    compressed->write(k - start, 1, pixels.data, pixels.bytes, avifile::kWriteKeyFrame);
  }

  if (!dump) {
    std::shared_ptr<AviStream> sourceAudio, outputAudio;
    if (source->getStream(avifile::kStreamTypeAudio, 0, &sourceAudio) != kOk)
      return;
    const int32_t audioEnd = sourceAudio->start() + sourceAudio->length();
    const int32_t audioStart = std::clamp(sourceAudio->timeToSample(int64_t(job.PosBegin) * 1000),
                                          sourceAudio->start(), audioEnd);
    const int32_t audioStop =
        std::clamp(sourceAudio->timeToSample(int64_t(job.PosEnd) * 1000), audioStart, audioEnd);
    std::vector<uint8_t> format;
    if (sourceAudio->readFormat(&format) != kOk)
      return;
    if (output->createStream(sourceAudio->info(), &outputAudio) != kOk ||
        outputAudio->setFormat(format.data(), int32_t(format.size())) != kOk)
      return;
    const int32_t blockAlign = std::max<int32_t>(int32_t(sourceAudio->info().sampleSize), 1);
    std::vector<uint8_t> buffer(size_t(blockAlign) * kAudioChunkSamples);
    const int32_t total = audioStop - audioStart;
    const int32_t chunks = total / kAudioChunkSamples;
    auto copySamples = [&](int32_t from, int32_t count, int32_t at) {
      int32_t bytes = 0, samples = 0;
      // Samples of variable size may need more than the block-sized buffer.
      sourceAudio->read(from, count, nullptr, 0, &bytes, &samples);
      if (size_t(bytes) > buffer.size())
        buffer.resize(size_t(bytes));
      sourceAudio->read(from, count, buffer.data(), int32_t(buffer.size()), &bytes, &samples);
      outputAudio->write(at, samples, buffer.data(), bytes, 0);
    };
    if (chunks >= 1) {
      for (int32_t j = 0; j < chunks; ++j) {
        copySamples(audioStart + j * kAudioChunkSamples, kAudioChunkSamples,
                    j * kAudioChunkSamples);
        if (flagFileExists(job)) {
          job.ID = kStatusDone;
          return;
        }
        showPercent(chunks == 1 ? 100 : int((double(j) / double(chunks - 1) + 1.0) * 50.0));
      }
      copySamples(audioStart + chunks * kAudioChunkSamples, total - chunks * kAudioChunkSamples,
                  chunks * kAudioChunkSamples);
    } else {
      copySamples(audioStart, total, 0);
      showPercent(100);
    }
  }
  job.ID = kStatusDone;
}

}  // namespace kvn::writer
