#pragma once
// The frame grab job (smjs_image): asks for the output file, plays the second before the frame
// time E through a colour space converter and a sample grabber into a null renderer, without a
// clock and without the audio, and writes the last frame kept (the one shown just before second
// E) as a BMP file, or as JPEG through the temporary "kwbmptmp.bmp". Failures are shown.
#include <chrono>

namespace kvn::writer {

struct JobState;

// `frame_time` is E in whole seconds (0 counts as 1).
void extract_image(JobState& job, int frame_time);

// How long the grab waits for the graph to end before it gives up with a message.
void setFrameGrabTimeLimit(std::chrono::milliseconds limit);

}  // namespace kvn::writer
