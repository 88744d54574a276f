#pragma once
// Turning the pickers' choices into compressor filters for a job's graph. A codec is its row in
// the category's enumeration (row n is the n-th compressor; 0 and -1 mean none). Failures are
// shown as the job's error message; a routine that fails creates no compressor or sets no
// format. The compressors are kept in the job state.
#include "platform/media/errors.h"

namespace kvn::writer {

void create_audio_compressor();
void apply_audio_format();
void create_video_compressor();
void apply_video_settings();

// The channels and rate of the audio group's PCM format: those of the chosen format row of the
// audio compressor, else the first audio source's own.
void pcmGroupChannelsAndRate(int* channels, int* rate);

}  // namespace kvn::writer
