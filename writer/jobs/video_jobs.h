#pragma once
// The jobs whose output is an AVI file: extract one fragment (smjs_video, with a fast mode that
// copies the compressed video and, with audio, runs in two phases through "kwavitmp.avi" in the
// temporary folder), join all fragments (smjs_joinvideo) and mix the video of the first fragment
// that has video with every fragment's audio (smjs_mix; a WAV or MP3 file when there is no video
// to mix). Failures are shown to the user; nothing written is deleted.
#include <string>

namespace kvn::writer {

struct JobState;

void extract_video(JobState& job);
void run_phase_two(JobState& job);
void join_video(JobState& job);
void mix(JobState& job);

// The container of a file as the file source offers it: 1 AIFF, 2 ASF, 3 AVI, 4 AU, 5 DSS audio,
// 6 DSS video, 7 MPEG-1 audio, 8 MPEG-1 system, 9 MPEG-1 video, 10 MPEG-1 video CD, 11 WAVE,
// 0 none of these (a file that cannot be loaded is reported and gives 0).
int probe_container(const JobState& job, const std::string& path);

}  // namespace kvn::writer
