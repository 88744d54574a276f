#pragma once
// Layer-private: the FFmpeg owners the AVI files and streams use, and opening a file for reading.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <string>

#include "platform/ffmpeg/owners.h"

namespace kvn::avifile::internal {

using kvn::ffmpeg::CodecContextPtr;
using kvn::ffmpeg::FramePtr;
using kvn::ffmpeg::InputPtr;
using kvn::ffmpeg::PacketPtr;
using kvn::ffmpeg::ParametersPtr;
using kvn::ffmpeg::SwsPtr;

// The libraries write nothing to the terminal: failures reach callers as status codes.
inline void quietLibraries() {
  kvn::ffmpeg::quietLog();
}

// Opens a media file and reads its stream details; null when either fails.
inline InputPtr openInput(const std::string& path) {
  quietLibraries();
  AVFormatContext* raw = nullptr;
  if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0)
    return nullptr;
  InputPtr input(raw);
  if (avformat_find_stream_info(input.get(), nullptr) < 0)
    return nullptr;
  return input;
}

}  // namespace kvn::avifile::internal
