#include "tests/support/fixture_clips.h"

#include <stdio.h>
#include <sys/wait.h>

#include <array>
#include <cmath>
#include <sstream>
#include <system_error>

namespace kvn::test {
namespace {

constexpr int kFrameNumberBits = 12;

// The frame rate as ffmpeg reads it: a whole number, or n*1000/1001 written as that fraction.
std::string rateText(double fps) {
  const double whole = std::round(fps);
  if (std::abs(fps - whole) < 1e-9) {
    return std::to_string(static_cast<long>(whole));
  }
  const double television = std::round(fps * 1.001);
  if (std::abs(television * 1000 / 1001 - fps) < 0.01) {
    return std::to_string(static_cast<long>(television) * 1000) + "/1001";
  }
  std::ostringstream s;
  s << fps;
  return s.str();
}

std::string videoSource(const ClipSpec& spec) {
  std::ostringstream s;
  s << "nullsrc=size=" << spec.width << "x" << spec.height << ":rate=" << rateText(spec.fps)
    << ":duration=" << spec.seconds << ",format=yuv420p,geq=";
  if (spec.numberedFrames) {
    // Top quarter: bit i of the frame number as a dark or bright block i; below: a gradient.
    s << "lum='if(lt(Y,H/4),if(mod(floor(N/pow(2,floor(X*" << kFrameNumberBits
      << "/W))),2),235,16),64+X*128/W)':cb=128:cr='128+Y*64/H'";
  } else {
    s << "lum='64+X*128/W':cb=128:cr=128";
  }
  return s.str();
}

}  // namespace

std::string shellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

int runCommand(const std::string& commandLine, std::string* output) {
  FILE* pipe = popen(commandLine.c_str(), "r");
  if (!pipe) {
    return -1;
  }
  std::array<char, 4096> buffer{};
  size_t got = 0;
  while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
    if (output) {
      output->append(buffer.data(), got);
    }
  }
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool makeClip(const std::filesystem::path& file, const ClipSpec& spec) {
  std::ostringstream cmd;
  cmd << "ffmpeg -nostdin -hide_banner -loglevel error -y";
  if (spec.video) {
    cmd << " -f lavfi -i " << shellQuote(videoSource(spec));
  }
  if (spec.audio) {
    cmd << " -f lavfi -i "
        << shellQuote("sine=frequency=440:sample_rate=" + std::to_string(spec.sampleRate) +
                      ":duration=" + std::to_string(spec.seconds));
  }
  if (spec.video) {
    cmd << " -c:v " << spec.videoCodec << " -bf 0 -g 25 -q:v 3";
    if (!spec.pixelFormat.empty()) {
      cmd << " -pix_fmt " << spec.pixelFormat;
    }
  }
  if (spec.audio) {
    cmd << " -c:a " << spec.audioCodec << " -ac " << spec.channels;
  }
  cmd << " -t " << spec.seconds << " " << shellQuote(file.string()) << " 2>&1";
  std::string log;
  if (runCommand(cmd.str(), &log) != 0) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    return false;
  }
  return std::filesystem::exists(file);
}

int frameNumberAt(const unsigned char* pixels, int width, int height, int stride) {
  if (!pixels || width < kFrameNumberBits || height < 8) {
    return -1;
  }
  const int y = height / 8;
  int number = 0;
  for (int bit = 0; bit < kFrameNumberBits; ++bit) {
    const int x = (2 * bit + 1) * width / (2 * kFrameNumberBits);
    const unsigned char* p = pixels + static_cast<ptrdiff_t>(y) * stride + x * 4;
    const int luma = (p[0] + p[1] + p[2]) / 3;
    if (luma > 128) {
      number |= 1 << bit;
    }
  }
  return number;
}

}  // namespace kvn::test
