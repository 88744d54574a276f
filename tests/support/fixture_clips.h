#pragma once
// Small media files made by the ffmpeg command-line tool for tests. Outputs are checked by
// decoding them, never by trusting our own writer.
#include <filesystem>
#include <string>

namespace kvn::test {

struct ClipSpec {
  double seconds = 3.0;
  int width = 320;
  int height = 240;
  // Frames per second; a rate near a whole number's 1000/1001 (23.976, 29.97) is made as that
  // exact fraction, as video from television is.
  double fps = 25;
  bool video = true;
  bool audio = true;
  int sampleRate = 44100;
  int channels = 2;
  // Each frame shows its number (a bright block per bit along the top), so a test can read
  // which frame it sees: see frameNumberAt.
  bool numberedFrames = true;
  std::string videoCodec = "mpeg4";  // ffmpeg encoder name
  std::string pixelFormat{};         // e.g. "bgr24" for an uncompressed RGB AVI; empty: the codec's
  std::string audioCodec = "pcm_s16le";
};

// Makes a clip at `file` (the container follows the extension: .avi, .mp4, .wav, .mp3 ...).
// Returns false and leaves no file when ffmpeg fails.
bool makeClip(const std::filesystem::path& file, const ClipSpec& spec = {});

// Runs a shell command line, returns its exit status and what it wrote to standard output.
int runCommand(const std::string& commandLine, std::string* output = nullptr);

// Quotes one argument for a POSIX shell.
std::string shellQuote(const std::string& text);

// Reads the frame number drawn by makeClip from an RGB32 image row-major buffer
// (4 bytes a pixel, `stride` bytes a row) of the clip's own size or scaled to width x height.
// Returns -1 when no number can be read.
int frameNumberAt(const unsigned char* pixels, int width, int height, int stride);

}  // namespace kvn::test
