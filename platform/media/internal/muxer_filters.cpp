#include "platform/media/internal/muxer_filters.h"

#include <algorithm>
#include <cstring>

#include "platform/media/filter_graph.h"
#include "platform/media/internal/basic_filters.h"
#include "platform/media/media_guids.h"

namespace kvn::media {

namespace {

// Whether a type stands for uncompressed pictures copied from a file that stores them top row
// first (the demuxer marks bottom-up ones "BottomUp").
bool copiedTopDown(const MediaType& type) {
  if (!type.details || !type.details->parameters)
    return false;
  const AVCodecParameters* p = type.details->parameters.get();
  if (p->codec_id != AV_CODEC_ID_RAWVIDEO)
    return false;
  const char kMark[] = "BottomUp";
  return !(p->extradata_size >= 9 &&
           std::memcmp(p->extradata + p->extradata_size - 9, kMark, sizeof kMark) == 0);
}

}  // namespace

MuxerCore::~MuxerCore() {
  finish();
}

HResult MuxerCore::open(const char* format, const std::string& path,
                        const std::vector<MediaType>& inputs, bool bitExact) {
  quietFfmpegLog();
  finish();
  streams_.clear();
  if (avformat_alloc_output_context2(&output_, nullptr, format, path.c_str()) < 0) {
    return kMuxFailed;
  }
  if (bitExact)
    output_->flags |= AVFMT_FLAG_BITEXACT;
  for (const auto& type : inputs) {
    Stream s;
    s.type = type;
    s.stream = avformat_new_stream(output_, nullptr);
    AVCodecParameters* par = s.stream->codecpar;
    if (type.isVideo() && !type.temporalCompression) {
      const auto [w, h] = frameSizeOf(type);
      s.inputRate = frameRateOf(type);
      s.bytesPerSample = type.subtype == ids::kSubtypeRgb24 ? 3 : 4;
      par->codec_type = AVMEDIA_TYPE_VIDEO;
      par->codec_id = AV_CODEC_ID_RAWVIDEO;
      par->codec_tag = 0;
      par->width = w;
      par->height = h;
      par->format = s.bytesPerSample == 3 ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_BGRA;
      par->bits_per_coded_sample = s.bytesPerSample * 8;
      s.stream->time_base = av_inv_q(s.inputRate);
      s.stream->avg_frame_rate = s.inputRate;
      // Pictures copied from a file keep the order of rows that file stored them in.
      s.topDown = copiedTopDown(type);
    } else if (type.isAudio() && type.subtype == ids::kSubtypePcm) {
      const auto wave = type.waveFormat();
      par->codec_type = AVMEDIA_TYPE_AUDIO;
      par->codec_id = AV_CODEC_ID_PCM_S16LE;
      av_channel_layout_default(&par->ch_layout, wave->channels);
      par->sample_rate = static_cast<int>(wave->samplesPerSec);
      par->bits_per_coded_sample = 16;
      par->block_align = wave->channels * 2;
      par->bit_rate = static_cast<int64_t>(wave->samplesPerSec) * wave->channels * 16;
      s.bytesPerSample = wave->channels * 2;
      s.stream->time_base = {1, par->sample_rate};
    } else if (type.details && type.details->parameters) {
      avcodec_parameters_copy(par, type.details->parameters.get());
      if (std::strcmp(format, "wav") == 0)
        par->codec_tag = 0;
      s.stream->time_base = type.details->timeBase;
      if (type.details->frameRate.num > 0)
        s.stream->avg_frame_rate = type.details->frameRate;
    } else {
      finish();
      return kInvalidMediaType;
    }
    streams_.push_back(std::move(s));
  }
  if (const int opened = avio_open(&output_->pb, path.c_str(), AVIO_FLAG_WRITE); opened < 0) {
    avformat_free_context(output_);
    output_ = nullptr;
    return writeFailureOf(opened, kCannotWriteFile);
  }
  AVDictionary* options = nullptr;
  const bool topDown =
      std::any_of(streams_.begin(), streams_.end(), [](const Stream& s) { return s.topDown; });
  if (std::strcmp(format, "avi") == 0 && !topDown)
    av_dict_set(&options, "flipped_raw_rgb", "1", 0);  // bottom row first, as written below
  const int r = avformat_write_header(output_, &options);
  av_dict_free(&options);
  headerWritten_ = r >= 0;
  if (r < 0) {
    avio_closep(&output_->pb);
    avformat_free_context(output_);
    output_ = nullptr;
    return writeFailureOf(r, kMuxFailed);
  }
  return kOk;
}

HResult MuxerCore::write(size_t index, const Sample& sample) {
  if (!output_ || index >= streams_.size())
    return kOk;
  Stream& s = streams_[index];
  auto packet = makePacket();
  if (sample.packet) {
    av_packet_ref(packet.get(), sample.packet);
    av_packet_rescale_ts(packet.get(), sample.timeBase, s.stream->time_base);
    if (s.offset == AV_NOPTS_VALUE) {
      s.offset = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
      if (s.offset == AV_NOPTS_VALUE)
        s.offset = 0;
    }
    if (packet->pts != AV_NOPTS_VALUE)
      packet->pts -= s.offset;
    if (packet->dts != AV_NOPTS_VALUE)
      packet->dts -= s.offset;
  } else if (sample.frame && s.type.isVideo()) {
    const AVFrame* f =
        frameInFormat(sample.frame, s.bytesPerSample == 3 ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_BGRA,
                      s.scaler, s.converted);
    if (!f)
      return kInvalidMediaType;
    const int row = f->width * s.bytesPerSample;
    const int stride = (row + 3) & ~3;
    if (av_new_packet(packet.get(), stride * f->height) < 0)
      return kOutOfMemory;
    std::memset(packet->data, 0, static_cast<size_t>(packet->size));
    for (int y = 0; y < f->height; ++y) {  // bottom-up rows
      std::memcpy(packet->data + static_cast<ptrdiff_t>(f->height - 1 - y) * stride,
                  f->data[0] + static_cast<ptrdiff_t>(y) * f->linesize[0], row);
    }
    packet->pts = packet->dts =
        av_rescale_q_rnd(sample.time, kUnitTimeBase, s.stream->time_base, AV_ROUND_NEAR_INF);
    packet->flags |= AV_PKT_FLAG_KEY;
  } else if (sample.frame) {
    const int bytes = sample.frame->nb_samples * s.bytesPerSample;
    if (av_new_packet(packet.get(), bytes) < 0)
      return kOutOfMemory;
    std::memcpy(packet->data, sample.frame->data[0], static_cast<size_t>(bytes));
    packet->pts = packet->dts =
        av_rescale_q(s.samplesWritten, {1, s.stream->codecpar->sample_rate}, s.stream->time_base);
    packet->duration = sample.frame->nb_samples;
    s.samplesWritten += sample.frame->nb_samples;
    packet->flags |= AV_PKT_FLAG_KEY;
  } else {
    return kOk;
  }
  packet->stream_index = static_cast<int>(index);
  if (const int r = av_interleaved_write_frame(output_, packet.get()); r < 0)
    return writeFailureOf(r, kMuxFailed);
  return kOk;
}

HResult MuxerCore::finish() {
  if (!output_)
    return kOk;
  const int r = headerWritten_ ? av_write_trailer(output_) : 0;
  headerWritten_ = false;
  const int closed = avio_closep(&output_->pb);
  avformat_free_context(output_);
  output_ = nullptr;
  if (r < 0)
    return writeFailureOf(r, kMuxFailed);
  return closed < 0 ? writeFailureOf(closed, kMuxFailed) : kOk;
}

AviMuxFilter::AviMuxFilter() : Filter(ids::kAviMux, "AVI Mux") {
  addPin(std::make_unique<Pin>(*this, PinDirection::Output, "AVI Out"));
  addPin(std::make_unique<Pin>(*this, PinDirection::Input, "Input 01"));
}

HResult AviMuxFilter::setMode(InterleaveMode mode) {
  mode_ = mode;
  return kOk;
}

HResult AviMuxFilter::setInterleaving(int64_t period, int64_t preroll) {
  if (period < 0 || preroll < 0)
    return kInvalidArgument;
  period_ = period;
  preroll_ = preroll;
  return kOk;
}

HResult AviMuxFilter::setMasterStream(int stream) {
  if (stream < -1)
    return kInvalidArgument;
  master_ = stream;
  return kOk;
}

// Positions are those of the graph the multiplexer writes for.
HResult AviMuxFilter::currentPosition(int64_t* position) {
  return graph() ? graph()->currentPosition(position) : kNotInGraph;
}
HResult AviMuxFilter::stopPosition(int64_t* position) {
  return graph() ? graph()->stopPosition(position) : kNotInGraph;
}
HResult AviMuxFilter::duration(int64_t* length) {
  return graph() ? graph()->duration(length) : kNotInGraph;
}
HResult AviMuxFilter::setPositions(const int64_t* current, const int64_t* stop) {
  return graph() ? graph()->setPositions(current, stop) : kNotInGraph;
}

HResult AviMuxFilter::checkInputType(const Pin&, const MediaType& type) const {
  if (type.isVideo()) {
    return !type.temporalCompression && pixelFormatOf(type) == AV_PIX_FMT_NONE ? kNoAcceptableTypes
                                                                               : kOk;
  }
  if (type.isAudio() && type.waveFormat())
    return kOk;
  return kNoAcceptableTypes;
}

std::vector<MediaType> AviMuxFilter::offeredTypes(const Pin& pin) const {
  if (pin.direction() != PinDirection::Output)
    return {};
  MediaType t;
  t.majorType = ids::kMediaTypeStream;
  t.subtype = ids::kSubtypeAvi;
  return {t};
}

void AviMuxFilter::connected(Pin& pin) {
  if (pin.direction() != PinDirection::Input)
    return;
  for (size_t i = 0; i < pinCount(); ++i) {
    if (pinAt(i).direction() == PinDirection::Input && !pinAt(i).isConnected())
      return;
  }
  const size_t number = pinCount();  // the output pin comes first
  addPin(std::make_unique<Pin>(*this, PinDirection::Input,
                               (number < 10 ? "Input 0" : "Input ") + std::to_string(number)));
}

std::vector<Pin*> AviMuxFilter::activeInputs() {
  std::vector<Pin*> out;
  for (size_t i = 0; i < pinCount(); ++i) {
    if (pinAt(i).direction() == PinDirection::Input && pinAt(i).isConnected()) {
      out.push_back(&pinAt(i));
    }
  }
  return out;
}

HResult AviMuxFilter::start() {
  inputs_ = activeInputs();
  ended_ = 0;
  if (inputs_.empty())
    return kNotConnected;
  std::string path;
  HResult hr = downstreamFileName(pinAt(0), &path);
  if (failed(hr))
    return hr;
  std::vector<MediaType> types;
  for (Pin* p : inputs_) {
    MediaType t;
    p->connectionMediaType(&t);
    types.push_back(t);
  }
  return core_.open("avi", path, types, false);
}

void AviMuxFilter::stop() {
  std::lock_guard lock(mutex_);
  core_.finish();
  inputs_.clear();
}

HResult AviMuxFilter::receive(Pin& input, const Sample& sample) {
  std::lock_guard lock(mutex_);
  for (size_t i = 0; i < inputs_.size(); ++i) {
    if (inputs_[i] == &input)
      return core_.write(i, sample);
  }
  return kOk;
}

HResult AviMuxFilter::endOfStream(Pin&) {
  std::lock_guard lock(mutex_);
  if (++ended_ == inputs_.size()) {
    const HResult hr = core_.finish();
    if (failed(hr))
      return hr;
    return deliverEndOfStream(pinAt(0));
  }
  return kOk;
}

WavWriterFilter::WavWriterFilter() : Filter(ids::kWavWriter, "WAV Dest") {
  addPin(std::make_unique<Pin>(*this, PinDirection::Input, "In"));
  addPin(std::make_unique<Pin>(*this, PinDirection::Output, "Out"));
}

HResult WavWriterFilter::checkInputType(const Pin&, const MediaType& type) const {
  return type.isAudio() && type.waveFormat() ? kOk : kNoAcceptableTypes;
}

std::vector<MediaType> WavWriterFilter::offeredTypes(const Pin& pin) const {
  if (pin.direction() != PinDirection::Output)
    return {};
  MediaType t;
  t.majorType = ids::kMediaTypeStream;
  t.subtype = ids::kSubtypeWave;
  return {t};
}

HResult WavWriterFilter::start() {
  MediaType in;
  if (failed(pinAt(0).connectionMediaType(&in)))
    return kNotConnected;
  std::string path;
  const HResult hr = downstreamFileName(pinAt(1), &path);
  if (failed(hr))
    return hr;
  return core_.open("wav", path, {in}, true);
}

void WavWriterFilter::stop() {
  std::lock_guard lock(mutex_);
  core_.finish();
}

HResult WavWriterFilter::receive(Pin&, const Sample& sample) {
  std::lock_guard lock(mutex_);
  return core_.write(0, sample);
}

HResult WavWriterFilter::endOfStream(Pin&) {
  std::lock_guard lock(mutex_);
  const HResult hr = core_.finish();
  if (failed(hr))
    return hr;
  return deliverEndOfStream(pinAt(1));
}

}  // namespace kvn::media
