// The media engine against the ffmpeg command-line tool, side by side in one run, on a 60 s
// 640 x 480 clip: a re-encode (MPEG-4 at the best quality with a key frame every 60 frames,
// MP3 at 128 kbit/s, into AVI) and a direct stream copy of 40 s of the video into AVI.
// Targets: re-encode within 1.3 times ffmpeg's time, stream copy within 2 times.
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "platform/media/controls.h"
#include "platform/media/device_enumerator.h"
#include "platform/media/media_detector.h"
#include "platform/media/media_guids.h"
#include "platform/media/render_engine.h"
#include "tests/support/fixture_clips.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace kvn::media;
using kvn::test::shellQuote;

double bestOf(int runs, const std::function<bool()>& work) {
  double best = 1e9;
  for (int i = 0; i < runs; ++i) {
    const auto began = std::chrono::steady_clock::now();
    if (!work())
      return -1;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
    best = std::min(best, took.count());
  }
  return best;
}

std::shared_ptr<Filter> compressor(const Guid& category, const std::string& part) {
  DeviceEnumerator devices;
  std::unique_ptr<ClassEnumerator> list;
  std::unique_ptr<Moniker> m;
  if (devices.createClassEnumerator(category, &list) != kOk)
    return nullptr;
  while (list->next(&m) == kOk) {
    std::shared_ptr<Filter> f;
    if (m->friendlyName().find(part) != std::string::npos && m->bindToFilter(&f) == kOk)
      return f;
  }
  return nullptr;
}

std::shared_ptr<TimelineGroup> group(Timeline& timeline, const MediaType& type) {
  auto g = std::make_shared<TimelineGroup>();
  g->setMediaType(type);
  timeline.addGroup(g);
  return g;
}

std::shared_ptr<TimelineSource> source(TimelineGroup& g, const std::string& path, double begin,
                                       double end, bool mediaTimes) {
  auto track = std::make_shared<TimelineTrack>();
  g.vTrackInsBefore(track, 0);
  auto s = std::make_shared<TimelineSource>();
  s->setMediaName(path);
  s->setStartStop(0, end - begin);
  if (mediaTimes)
    s->setMediaTimes(begin, end);
  track->srcAdd(s);
  return s;
}

bool finish(RenderEngine& engine, const std::vector<std::shared_ptr<Filter>>& codecs,
            const std::string& output) {
  std::shared_ptr<FilterGraph> graph;
  engine.getFilterGraph(&graph);
  std::shared_ptr<Filter> mux, writer;
  createFilter(ids::kAviMux, &mux);
  createFilter(ids::kFileWriter, &writer);
  graph->addFilter(mux, "QXAvi Mux Filter");
  for (size_t i = 0; i < codecs.size(); ++i) {
    std::shared_ptr<Pin> pin;
    engine.getGroupOutputPin(static_cast<int>(i), &pin);
    if (codecs[i]) {
      graph->addFilter(codecs[i], "QXCompressor");
      if (graph->connect(*pin, *codecs[i]->findPin(PinDirection::Input)) != kOk)
        return false;
      pin = codecs[i]->findPin(PinDirection::Output);
    }
    if (graph->connectDirect(*pin, *mux->findPin(PinDirection::Input, true)) != kOk)
      return false;
  }
  graph->addFilter(writer, "QXFile Writer");
  writer->control<FileSinkControl>()->setFileName(output);
  graph->connectDirect(*mux->findPin(PinDirection::Output), *writer->findPin(PinDirection::Input));
  graph->removeClock();
  if (graph->run() != kOk)
    return false;
  long code = 0;
  graph->waitForCompletion(-1, &code);
  graph->stop();
  return code == kEventComplete;
}

bool engineReencode(const std::string& clip, const std::string& output) {
  auto timeline = createTimeline();
  MediaType video;
  video.majorType = ids::kMediaTypeVideo;
  auto v = group(*timeline, video);
  v->getMediaType(&video);
  auto info = *video.videoInfo();
  info.bitmap.width = 640;
  info.bitmap.height = 480;
  video.subtype = ids::kSubtypeArgb32;
  video.setVideoInfo(info);
  v->setMediaType(video);
  v->setOutputFps(25);
  source(*v, clip, 0, 60, true);
  auto a = group(*timeline, pcmMediaType(2, 44100));
  source(*a, clip, 0, 60, true);
  auto engine = createRenderEngine();
  engine->setTimelineObject(timeline);
  if (engine->connectFrontEnd() != kOk)
    return false;
  auto mpeg4 = compressor(ids::kVideoCompressorCategory, "DivX");
  auto mp3 = compressor(ids::kAudioCompressorCategory, "MP3");
  if (!mpeg4 || !mp3)
    return false;
  auto* settings = mpeg4->findPin(PinDirection::Output)->control<VideoCompressionControl>();
  settings->setQuality(1.0);
  settings->setKeyFrameRate(60);
  auto* formats = mp3->findPin(PinDirection::Output)->control<StreamConfigControl>();
  int count = 0;
  formats->numberOfCapabilities(&count);
  for (int i = 0; i < count; ++i) {
    MediaType t;
    formats->streamCaps(i, &t);
    const auto w = *t.waveFormat();
    if (w.samplesPerSec == 44100 && w.channels == 2 && w.avgBytesPerSec == 16000) {
      formats->setFormat(t);
    }
  }
  return finish(*engine, {mpeg4, mp3}, output);
}

bool engineCopy(const std::string& clip, const std::string& output) {
  MediaDetector detector;
  MediaType type;
  if (detector.setFilename(clip) != kOk || detector.getStreamMediaType(&type) != kOk)
    return false;
  auto timeline = createTimeline();
  auto v = group(*timeline, type);
  v->setSmartRecompressFormat({0, type});
  source(*v, clip, 10, 50, true);
  auto engine = createSmartRenderEngine();
  engine->setTimelineObject(timeline);
  if (engine->connectFrontEnd() != kOk)
    return false;
  return finish(*engine, {nullptr}, output);
}

bool cli(const std::string& arguments) {
  return kvn::test::runCommand("ffmpeg -nostdin -v error -y " + arguments) == 0;
}

}  // namespace

int main() {
  kvn::test::TempDir dir;
  const std::string clip = (dir.path() / "clip.avi").string();
  std::printf("Making a 60 s 640x480 clip...\n");
  if (!kvn::test::makeClip(clip,
                           {.seconds = 60, .width = 640, .height = 480, .numberedFrames = false})) {
    std::fprintf(stderr, "ffmpeg could not make the clip\n");
    return 1;
  }
  const std::string out = (dir.path() / "out.avi").string();
  const std::string q = shellQuote(clip) + " ";
  const double ours = bestOf(3, [&] { return engineReencode(clip, out); });
  const double theirs = bestOf(3, [&] {
    return cli("-i " + q +
               "-c:v mpeg4 -vtag DX50 -q:v 1 -bf 0 -g 60 -c:a libmp3lame -b:a 128k -ar 44100 "
               "-ac 2 " +
               shellQuote(out));
  });
  const double oursCopy = bestOf(3, [&] { return engineCopy(clip, out); });
  const double theirsCopy = bestOf(
      3, [&] { return cli("-ss 10 -to 50 -i " + q + "-map 0:v -c copy " + shellQuote(out)); });
  if (ours < 0 || theirs < 0 || oursCopy < 0 || theirsCopy < 0) {
    std::fprintf(stderr, "a run failed\n");
    return 1;
  }
  const double reencodeRatio = ours / theirs;
  const double copyRatio = oursCopy / theirsCopy;
  std::printf("%-12s %10s %10s %8s %8s\n", "work", "engine s", "ffmpeg s", "ratio", "target");
  std::printf("%-12s %10.3f %10.3f %8.2f %8.2f %s\n", "re-encode", ours, theirs, reencodeRatio, 1.3,
              reencodeRatio <= 1.3 ? "met" : "MISSED");
  std::printf("%-12s %10.3f %10.3f %8.2f %8.2f %s\n", "stream copy", oursCopy, theirsCopy,
              copyRatio, 2.0, copyRatio <= 2.0 ? "met" : "MISSED");
  return reencodeRatio <= 1.3 && copyRatio <= 2.0 ? 0 : 2;
}
