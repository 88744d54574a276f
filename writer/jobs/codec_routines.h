#pragma once
// Turning the pickers' choices into compressor filters for a job's graph. A codec is its row in
// the category's enumeration (row n is the n-th compressor; 0 and -1 mean none). Failures are
// shown as the job's error message; a routine that fails creates no compressor or sets no
// format. The compressors are kept in the job state.
#include "platform/media/errors.h"

namespace kvn::writer {

struct JobState;

void create_audio_compressor(JobState& job);
void apply_audio_format(JobState& job);
void create_video_compressor(JobState& job);
void apply_video_settings(JobState& job);

// The channels and rate of the audio group's PCM format: those of the chosen format row of the
// audio compressor, else the first audio source's own.
void pcmGroupChannelsAndRate(const JobState& job, int* channels, int* rate);

}  // namespace kvn::writer
