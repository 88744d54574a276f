#pragma once
// The building steps the audio and video jobs share: the groups, tracks and sources of a
// timeline, the render engine that turns it into a graph, the AVI and WAV back ends behind the
// groups' pins, and the run of the built graph under the progress dialog. Each answers the code
// of the first failing call (the job reports it); the objects go to the job state.
#include <memory>
#include <optional>
#include <string>

#include "platform/media/timeline.h"
#include "writer/jobs/output_file.h"

namespace kvn::writer {

struct JobState;

// A: a video group of `frame_width` x `frame_height` ARGB32 at `frame_rate`, added to the
// job's timeline.
media::HResult addVideoGroup(JobState& job, std::shared_ptr<media::TimelineGroup>* group);
// B: the audio group: the audio compressor of the chosen row with its format, then the PCM
// group format, added to the job's timeline.
media::HResult addAudioGroup(JobState& job, std::shared_ptr<media::TimelineGroup>* group);
// A group without a type yet, added to the timeline (the fast mode's groups).
media::HResult addUntypedGroup(JobState& job, std::shared_ptr<media::TimelineGroup>* group);
// C: a track inserted at priority 0 of the group.
media::HResult addTrack(JobState& job, media::TimelineGroup& group,
                        std::shared_ptr<media::TimelineTrack>* track);
// D: a source of `path` on [start, stop) of the timeline, showing the media times when given.
media::HResult addSource(JobState& job, media::TimelineTrack& track, const std::string& path,
                         double start, double stop,
                         std::optional<std::pair<double, double>> mediaTimes, bool stretch);
// E: the render engine (smart or not) for the job's timeline, its front end and filter graph.
media::HResult renderTimeline(JobState& job, bool smart, bool dynamicSources);
// F: multiplexer, compressors and file writer behind group 0 (and group 1 when `withAudio`).
media::HResult buildAviBackEnd(JobState& job, bool withAudio, bool useVideoCompressor,
                               const std::string& file);
// The WAV writer back end behind group 0 writing `file`, with the WFEX and NSAMP values written.
media::HResult build_audio_back_end(JobState& job, int pcmRate, const std::string& file);
// The multiplexer's interleaving for an AVI with audio.
media::HResult setMuxInterleaving(JobState& job, bool full);
// G: the codec's own configuration dialog when its row has one; a failure ends the job.
media::HResult configureVideoCodec(JobState& job);
// How a run of the job's graph ended: written to its end, stopped by the user (or never
// started), or ended by an error.
enum class GraphOutcome { Completed, Stopped, Failed };
// H: runs the job's graph under the progress dialog. A graph that ended by an error abort is
// reported with the abort's code.
GraphOutcome runBuiltGraph(JobState& job, const std::string& title, const std::string& destination,
                           bool autoClose, int64_t positionBase);
// Gives the output its final name by the outcome (OutputFile): the whole file replaces, a
// stopped one takes only a free name, a failed one is dropped. A failed rename is reported.
void settleOutput(const JobState& job, OutputFile& output, GraphOutcome outcome);
// Reserves the output's temporary file beside `finalPath`; reports and answers false when the
// folder cannot take it.
bool reserveOutput(const JobState& job, OutputFile& output, const std::string& finalPath);

// The sample count that NSAMP holds for a span at a rate.
uint32_t sampleCountFor(double begin, double end, int rate);
// Writes WFEX (the wave format record and its extra bytes) and NSAMP under the WAV writer's
// registered class key; failures (a key that does not exist) are ignored.
void writeWavWriterValues(const std::vector<uint8_t>& waveFormat, uint32_t samples);

}  // namespace kvn::writer
