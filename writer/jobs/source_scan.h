#pragma once
// The scan of a job's sources with the media detector: which streams the source or each
// fragment has, the reference rate and bit rate of the audio, the frame rate, length and size of
// the video. Results go to the job state and the step state; a failing detector call answers its
// code (the caller reports it).
#include <string>
#include <vector>

#include "platform/media/errors.h"
#include "writer/server/fragment_list.h"

namespace kvn::writer {

// smjs_audio: the source's streams up to its first audio stream.
media::HResult scanAudioSource(const std::string& path);
// smjs_video: first audio stream, then first video stream (rate, length, size).
media::HResult scanVideoSource(const std::string& path);
// smjs_joinvideo and smjs_mix (`videoOnlyFirst`: only the first entry with video is marked).
media::HResult scanFragments(const std::vector<FragmentEntry>& entries, bool videoOnlyFirst);
// smjs_joinaudio: the first audio stream of every entry.
media::HResult scanAudioFragments(const std::vector<FragmentEntry>& entries);

}  // namespace kvn::writer
