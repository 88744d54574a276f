#pragma once
// The scan of a job's sources with the media detector: which streams the source or each
// fragment has, the reference rate and bit rate of the audio, the frame rate, length and size of
// the video. Results go to the job state and its step state; a failing detector call answers
// its code (the caller reports it).
#include <string>
#include <vector>

#include "platform/media/errors.h"
#include "platform/media/guid.h"
#include "platform/media/media_type.h"
#include "writer/server/fragment_list.h"

namespace kvn::writer {

struct JobState;

// The first stream of a major type in a media file, as the media detector tells it.
struct StreamFound {
  bool found = false;
  media::MediaType type;
  double fps = 0;  // 0 for audio
  double length = 0;
  long index = 0;  // the stream's number in the media detector
};
// Walks the file's streams in order up to the first of `majorType`; `found` stays false when
// there is none. A failing detector call answers its code.
media::HResult findFirstStream(const std::string& path, const media::Guid& majorType,
                               StreamFound* stream);
// The first video stream of the file; kNoStream when it has none.
media::HResult findFirstVideoStream(const std::string& path, StreamFound* video);

// smjs_audio: the source's streams up to its first audio stream.
media::HResult scanAudioSource(JobState& job, const std::string& path);
// smjs_video: first audio stream, then first video stream (rate, length, size).
media::HResult scanVideoSource(JobState& job, const std::string& path);
// smjs_joinvideo and smjs_mix (`videoOnlyFirst`: only the first entry with video is marked).
media::HResult scanFragments(JobState& job, const std::vector<FragmentEntry>& entries,
                             bool videoOnlyFirst);
// smjs_joinaudio: the first audio stream of every entry.
media::HResult scanAudioFragments(JobState& job, const std::vector<FragmentEntry>& entries);

}  // namespace kvn::writer
