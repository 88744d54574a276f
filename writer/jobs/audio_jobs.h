#pragma once
// The audio jobs: the audio of one fragment (smjs_audio) or of all fragments in list order
// (smjs_joinaudio) into a WAV file, or an MP3 file written as ".wav" with a Layer-3 compressor
// and renamed afterwards. Failures are shown to the user; nothing written is deleted.

#include <string>

namespace kvn::writer {

struct JobState;

void extract_audio(JobState& job);
void join_audio(JobState& job);
// Once the audio group and its tracks are built: the WAV back end at the group's rate, the graph
// run under the progress dialog, and an MP3 output renamed from ".wav" to ".mp3" afterwards.
void runAudioGraph(JobState& job, bool toMp3);

}  // namespace kvn::writer
