// The media writer against the ffmpeg command-line tool on the same work, both timed as whole
// processes and run in turn: the writer through its object (a strandmill process started by
// activation, its dialogs answered by a UI script, its figures read from its own process before
// it is ended), ffmpeg started without a shell with the same codecs and settings. Sources are
// generated: 720p at 30 and at 25 fps (MPEG-4 video, MP3 sound, in AVI) and small 640x360
// clips for long joins.
//
// Targets (medians of the pair-by-pair ratios writer / ffmpeg): re-encode, audio and logo within
// 1.0 of ffmpeg's time; fast mode within 1.2; frame grabs within 1.3; a join of 100 one-second
// fragments within ffmpeg's concat demuxer's peak memory, its time growing in step with the
// number of fragments.
//
// Usage: writer_benchmark [--runs N] [--seconds S] [--only TEXT]
//   --runs    measured pairs per work (default 5, after one warm-up pair; three times as many
//             for a work that takes ffmpeg under a second; the count follows the work's name)
//   --seconds length of the 720p sources (default 20)
//   --only    runs only the works whose name holds TEXT ("long join": only the long joins)
#include <QCoreApplication>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "benchmarks/paired_runs.h"
#include "benchmarks/writer_client.h"
#include "platform/media/controls.h"
#include "platform/media/filter.h"
#include "platform/media/media_guids.h"
#include "platform/media/tests/media_test_support.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_environment.h"

namespace {

namespace fs = std::filesystem;
using namespace kvn::bench;
namespace media = kvn::media;

// Dialog controls of the writer (their resource numbers).
constexpr const char* kName = "209";
constexpr const char* kCodecList = "201";
constexpr const char* kFormatList = "232";
constexpr const char* kOption2 = "211";  // second choice of the first group (MP3, JPEG)
constexpr const char* kOption4 = "213";  // second choice of the second group (slow mode)
constexpr const char* kAccept = "1";
// ffmpeg's MJPEG quantiser that matches the JPEG quality of the frame grab's dialog (95):
// measured on a 720p test picture, 45.6 dB PSNR and 86 KB for the writer, 45.6 dB and 88 KB
// for ffmpeg at 3 (2 writes 48.2 dB and 103 KB, 4 writes 43.6 dB).
constexpr const char* kMatchingMjpegScale = "3";

struct Options {
  int runs = 5;
  int seconds = 20;
  std::string only;
};

std::string text(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.3f", v);
  return b;
}

bool ffmpeg(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {"ffmpeg", "-nostdin", "-v", "error", "-y"});
  return runProgram(arguments).ok;
}

// The format row of the MP3 compressor for 44.1 kHz stereo at 128 kbit/s.
int mp3FormatRow(media::Filter& mp3) {
  auto* formats = mp3.findPin(media::PinDirection::Output)->control<media::StreamConfigControl>();
  int count = 0;
  formats->numberOfCapabilities(&count);
  for (int i = 0; i < count; ++i) {
    media::MediaType t;
    if (formats->streamCaps(i, &t) != media::kOk || !t.waveFormat())
      continue;
    const auto w = *t.waveFormat();
    if (w.samplesPerSec == 44100 && w.channels == 2 && w.avgBytesPerSec == 16000)
      return i;
  }
  return -1;
}

struct Rows {
  std::string mp3, mp3Format, mpeg4;
};

// UI scripts of a user who names the output and takes the codecs of the comparison.
std::string firstStep(const std::string& title, const std::string& name,
                      const std::vector<std::string>& clicks) {
  std::string s = scriptLine({"dialog", title, "text", kName, name});
  for (const std::string& id : clicks)
    s += scriptLine({"dialog", title, "click", id});
  return s + scriptLine({"dialog", title, "click", kAccept});
}

std::string audioPicker(const std::string& title, const Rows& rows) {
  return "# audio picker\n" + scriptLine({"dialog", title, "row", kCodecList, rows.mp3}) +
         scriptLine({"dialog", title, "row", kFormatList, rows.mp3Format}) +
         scriptLine({"dialog", title, "click", kAccept});
}

std::string videoPicker(const std::string& title, const Rows& rows) {
  return "# video picker\n" + scriptLine({"dialog", title, "row", kCodecList, rows.mpeg4}) +
         scriptLine({"dialog", title, "click", kAccept});
}

std::string progress(const std::string& title = "Korvane Wizard - Media Processing") {
  return "# progress\n" + scriptLine({"dialog", title, "wait", kAccept, "Done"}) +
         scriptLine({"dialog", title, "click", kAccept});
}

// The ffmpeg side's codec settings: MPEG-4 at the writer's best quality (quantiser 1) with a
// key frame every 60 frames and no B-frames, tagged as the writer tags it; MP3 at 128 kbit/s.
const std::vector<std::string> kVideoCodec = {"-c:v", "mpeg4", "-vtag", "DX50", "-q:v",
                                              "1",    "-g",    "60",    "-bf",  "0"};
const std::vector<std::string> kMp3 = {"-c:a", "libmp3lame", "-b:a", "128k",
                                       "-ar",  "44100",      "-ac",  "2"};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Work {
  explicit Work(std::string n) : name(std::move(n)) {}
  std::string name;
  WriterJob writer;
  fs::path writerOutput;
  std::vector<std::string> ffmpeg;
  fs::path ffmpegOutput;
  double timeTarget = 0;
  double memoryTarget = 0;
};

class Bench {
 public:
  Bench(const Options& options, const fs::path& dir) : options_(options), dir_(dir) {}

  bool prepare() {
    std::printf("Making the sources (%d s of 720p at 30 and 25 fps, 640x360 clips)...\n",
                options_.seconds);
    std::fflush(stdout);
    for (int fps : {30, 25}) {
      if (!makeSource(source(fps), 1280, 720, fps, options_.seconds))
        return false;
    }
    for (int i = 0; i < kSmallClips; ++i) {
      if (!makeSource(smallClip(i), 640, 360, 25, kSmallClipSeconds))
        return false;
    }
    if (!ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=200x100:rate=1", "-frames:v", "1", "-pix_fmt",
                 "bgr24", (dir_ / "logo.bmp").string()}))
      return false;
    std::shared_ptr<media::Filter> mp3;
    const int mp3Row =
        media::test::compressorRow(media::ids::kAudioCompressorCategory, "Layer-3", &mp3);
    const int mpeg4Row =
        media::test::compressorRow(media::ids::kVideoCompressorCategory, "DivX-compatible");
    const int format = mp3 ? mp3FormatRow(*mp3) : -1;
    if (mp3Row < 0 || mpeg4Row < 0 || format < 0) {
      std::fprintf(stderr, "the MP3 or MPEG-4 compressor is missing\n");
      return false;
    }
    rows_ = {std::to_string(mp3Row), std::to_string(format), std::to_string(mpeg4Row)};
    return true;
  }

  std::vector<Work> works() const {
    std::vector<Work> all;
    for (int fps : {30, 25})
      addSingleSourceWorks(fps, &all);
    addJoins(&all);
    return all;
  }

  bool run(const Work& w) {
    const auto writerSide = [&] {
      fs::remove(w.writerOutput);
      ProcessFigures f = runWriterJob(w.writer, dir_ / "answers.txt");
      f.ok = f.ok && fs::exists(w.writerOutput) && fs::file_size(w.writerOutput) > 0;
      return f;
    };
    const auto ffmpegSide = [&] {
      fs::remove(w.ffmpegOutput);
      return runProgram(w.ffmpeg);
    };
    // A work of well under a second is at the mercy of the machine's other load: three times
    // the pairs keep its median steady.
    const ProcessFigures probe = ffmpegSide();
    const int runs = probe.wallSeconds < 1.0 ? 3 * options_.runs : options_.runs;
    const PairedFigures f = runInterleaved(runs, 1, writerSide, ffmpegSide);
    return printTableRow(w.name + " (" + std::to_string(runs) + ")", f, w.timeTarget,
                         w.memoryTarget);
  }

  // Joins of N one-second fragments of the small clips: writer and ffmpeg at each N, then how
  // the time per fragment grows from the smallest N to the largest.
  bool runLongJoins() {
    std::vector<std::pair<int, double>> perFragment;
    bool met = true;
    for (int n : {25, 50, 100}) {
      const Work w = longJoin(n);
      const auto writerSide = [&] {
        fs::remove(w.writerOutput);
        ProcessFigures f = runWriterJob(w.writer, dir_ / "answers.txt");
        f.ok = f.ok && fs::exists(w.writerOutput);
        return f;
      };
      const auto ffmpegSide = [&] { return runProgram(w.ffmpeg); };
      const int runs = std::max(1, options_.runs / 2);
      const PairedFigures f = runInterleaved(runs, 0, writerSide, ffmpegSide);
      met = printTableRow(w.name, f, 0, n == 100 ? 1.0 : 0) && met;
      std::vector<double> walls;
      for (const auto& r : f.ours)
        walls.push_back(r.wallSeconds);
      perFragment.emplace_back(n, median(walls) / n);
    }
    const double growth = perFragment.back().second / perFragment.front().second;
    std::printf(
        "join time per fragment: %s s at %d, %s s at %d (x%.2f; linear: x1.0, target "
        "within 1.25): %s\n",
        text(perFragment.front().second).c_str(), perFragment.front().first,
        text(perFragment.back().second).c_str(), perFragment.back().first, growth,
        growth <= 1.25 ? "met" : "MISSED");
    return met && growth <= 1.25;
  }

 private:
  static constexpr int kSmallClips = 5;
  static constexpr int kSmallClipSeconds = 30;

  fs::path source(int fps) const { return dir_ / ("source" + std::to_string(fps) + ".avi"); }
  fs::path smallClip(int i) const { return dir_ / ("clip" + std::to_string(i) + ".avi"); }

  // A moving test picture with a tone: MPEG-4 (key frame every 10 s, no B-frames) and MP3.
  bool makeSource(const fs::path& file, int w, int h, int fps, int seconds) const {
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    return ffmpeg({"-f",         "lavfi",
                   "-i",         "testsrc2=size=" + size + ":rate=" + std::to_string(fps),
                   "-f",         "lavfi",
                   "-i",         "sine=frequency=440:sample_rate=44100",
                   "-t",         std::to_string(seconds),
                   "-c:v",       "mpeg4",
                   "-vtag",      "XVID",
                   "-q:v",       "4",
                   "-g",         std::to_string(fps * 10),
                   "-bf",        "0",
                   "-c:a",       "libmp3lame",
                   "-b:a",       "128k",
                   "-ac",        "2",
                   file.string()});
  }

  WriterJob single(int action, const fs::path& src, int begin, int end,
                   const std::string& script) const {
    WriterJob job;
    job.action = action;
    job.fragments = {{src.string(), begin, end}};
    job.script = script + scriptLine({"message-box", "ok"});
    return job;
  }

  // A video extraction in slow mode with sound: MP3 and MPEG-4.
  std::string slowModeAnswers(const std::string& name) const {
    const std::string video = "Korvane Wizard - Extract Video Fragment";
    return firstStep(video + " (Step 1 of 2)", name, {kOption4}) +
           audioPicker(video + " (Step 2 of 3)", rows_) +
           videoPicker(video + " (Step 3 of 3)", rows_) + progress();
  }

  void addSingleSourceWorks(int fps, std::vector<Work>* all) const {
    const fs::path src = source(fps);
    const std::string rate = " " + std::to_string(fps) + " fps";
    const std::string tag = std::to_string(fps);
    const int begin = 2;
    const int end = options_.seconds - 2;
    const std::vector<std::string> range = {
        "-ss", std::to_string(begin), "-to", std::to_string(end), "-i", src.string()};
    const std::vector<std::string> head = {"ffmpeg", "-nostdin", "-v", "error", "-y"};
    const std::string video = "Korvane Wizard - Extract Video Fragment";
    const std::string audio = "Korvane Wizard - Extract Audio Fragment";

    {  // Slow mode: MPEG-4 and MP3.
      Work w("re-encode" + rate);
      w.writerOutput = dir_ / ("w-reencode" + tag + ".avi");
      w.writer = single(3, src, begin, end, slowModeAnswers(w.writerOutput.stem()));
      w.ffmpegOutput = dir_ / ("f-reencode" + tag + ".avi");
      w.ffmpeg = head + range + kVideoCodec + kMp3 + std::vector<std::string>{w.ffmpegOutput};
      w.timeTarget = 1.0;
      all->push_back(w);
    }
    {  // Fast mode: the video copied, the sound made MP3.
      Work w("fast mode" + rate);
      w.writerOutput = dir_ / ("w-fast" + tag + ".avi");
      w.writer = single(3, src, begin, end,
                        firstStep(video + " (Step 1 of 2)", w.writerOutput.stem(), {}) +
                            audioPicker(video + " (Step 2 of 2)", rows_) +
                            progress("Korvane Wizard - Media Processing PHASE 2 of 2"));
      w.ffmpegOutput = dir_ / ("f-fast" + tag + ".avi");
      w.ffmpeg = head + range + std::vector<std::string>{"-c:v", "copy"} + kMp3 +
                 std::vector<std::string>{w.ffmpegOutput};
      w.timeTarget = 1.2;
      all->push_back(w);
    }
    {  // Audio to WAV: 16-bit PCM.
      Work w("audio to WAV" + rate);
      w.writerOutput = dir_ / ("w-sound" + tag + ".wav");
      w.writer = single(
          2, src, begin, end,
          firstStep(audio + " (Step 1 of 2)", w.writerOutput.stem(), {}) +
              "# picker: uncompressed\n" +
              scriptLine({"dialog", audio + " (Step 2 of 2)", "row", kCodecList, "0"}) +
              scriptLine({"dialog", audio + " (Step 2 of 2)", "click", kAccept}) + progress());
      w.ffmpegOutput = dir_ / ("f-sound" + tag + ".wav");
      w.ffmpeg =
          head + range + std::vector<std::string>{"-vn", "-c:a", "pcm_s16le", w.ffmpegOutput};
      w.timeTarget = 1.0;
      all->push_back(w);
    }
    {  // Audio to MP3: the writer keeps Layer-3 sound in a WAV file named .mp3; so does ffmpeg.
      Work w("audio to MP3" + rate);
      w.writerOutput = dir_ / ("w-sound" + tag + ".mp3");
      w.writer = single(2, src, begin, end,
                        firstStep(audio + " (Step 1 of 2)", w.writerOutput.stem(), {kOption2}) +
                            audioPicker(audio + " (Step 2 of 2)", rows_) + progress());
      w.ffmpegOutput = dir_ / ("f-sound" + tag + ".mp3");
      w.ffmpeg = head + range + std::vector<std::string>{"-vn"} + kMp3 +
                 std::vector<std::string>{"-f", "wav", w.ffmpegOutput};
      w.timeTarget = 1.0;
      all->push_back(w);
    }
    // Frame grabs: the frame shown just before second E.
    const int e = options_.seconds / 2;
    const std::vector<std::string> grab = {"-ss", text(e - 1.0 / fps), "-i", src.string(),
                                           "-an", "-frames:v",         "1"};
    const std::string image = "Korvane Wizard - Extract Image";
    {
      Work w("frame grab BMP" + rate);
      w.writerOutput = dir_ / ("w-shot" + tag + ".bmp");
      w.writer = single(1, src, e, e, firstStep(image, w.writerOutput.stem(), {}));
      w.ffmpegOutput = dir_ / ("f-shot" + tag + ".bmp");
      w.ffmpeg = head + grab + std::vector<std::string>{w.ffmpegOutput};
      w.timeTarget = 1.3;
      all->push_back(w);
    }
    {
      Work w("frame grab JPEG" + rate);
      w.writerOutput = dir_ / ("w-shot" + tag + ".jpg");
      w.writer = single(1, src, e, e, firstStep(image, w.writerOutput.stem(), {kOption2}));
      w.ffmpegOutput = dir_ / ("f-shot" + tag + ".jpg");
      w.ffmpeg =
          head + grab + std::vector<std::string>{"-q:v", kMatchingMjpegScale, w.ffmpegOutput};
      w.timeTarget = 1.3;
      all->push_back(w);
    }
    {  // The re-encode with a 200x100 logo at 700/1000 across and 300/1000 down.
      Work w("logo overlay" + rate);
      w.writerOutput = dir_ / ("w-logo" + tag + ".avi");
      w.writer = single(3, src, begin, end, slowModeAnswers(w.writerOutput.stem()));
      w.writer.logoPath = (dir_ / "logo.bmp").string();
      w.writer.logoX = 700;
      w.writer.logoY = 300;
      const int x = (1280 - 200) * 700 / 1000;
      const int y = (720 - 100) * 300 / 1000;
      w.ffmpegOutput = dir_ / ("f-logo" + tag + ".avi");
      w.ffmpeg = head + range +
                 std::vector<std::string>{
                     "-i", (dir_ / "logo.bmp").string(), "-filter_complex",
                     "[0:v][1:v]overlay=" + std::to_string(x) + ":" + std::to_string(y)} +
                 kVideoCodec + kMp3 + std::vector<std::string>{w.ffmpegOutput};
      w.timeTarget = 1.0;
      all->push_back(w);
    }
  }

  // A join through the writer and through ffmpeg's concat demuxer, which opens one fragment at
  // a time, with the same codecs.
  Work join(const std::string& name, const std::vector<WriterFragment>& fragments) const {
    Work w(name);
    const std::string title = "Korvane Wizard - Join Video Fragments";
    w.writerOutput = dir_ / ("w-" + std::to_string(fragments.size()) + "-join.avi");
    w.writer.action = 4;
    w.writer.fragments = fragments;
    w.writer.script = firstStep(title + " (Step 1 of 3)", w.writerOutput.stem(), {}) +
                      audioPicker(title + " (Step 2 of 3)", rows_) +
                      videoPicker(title + " (Step 3 of 3)", rows_) + progress() +
                      scriptLine({"message-box", "ok"});
    const fs::path list = dir_ / ("concat-" + std::to_string(fragments.size()) + ".txt");
    std::ofstream out(list);
    for (const WriterFragment& f : fragments) {
      out << "file '" << f.path << "'\ninpoint " << f.begin << "\noutpoint " << f.end << "\n";
    }
    w.ffmpegOutput = dir_ / ("f-" + std::to_string(fragments.size()) + "-join.avi");
    w.ffmpeg = std::vector<std::string>{"ffmpeg", "-nostdin", "-v", "error", "-y", "-f",
                                        "concat", "-safe",    "0",  "-i",    list} +
               kVideoCodec + kMp3 + std::vector<std::string>{w.ffmpegOutput};
    return w;
  }

  void addJoins(std::vector<Work>* all) const {
    std::vector<WriterFragment> twenty;
    for (int i = 0; i < 20; ++i) {
      const int at = (i * 7) % (options_.seconds - 1);
      twenty.push_back({source(30).string(), at, at + 1});
    }
    Work w = join("join 20 x 1 s of 720p", twenty);
    w.timeTarget = 1.0;
    w.memoryTarget = 1.0;
    all->push_back(w);
  }

  Work longJoin(int n) const {
    std::vector<WriterFragment> fragments;
    for (int i = 0; i < n; ++i) {
      const int at = (i * 3) % (kSmallClipSeconds - 1);
      fragments.push_back({smallClip(i % kSmallClips).string(), at, at + 1});
    }
    return join("join " + std::to_string(n) + " x 1 s 640x360", fragments);
  }

  Options options_;
  fs::path dir_;
  Rows rows_;
};

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--runs") == 0)
      o.runs = std::max(1, std::atoi(argv[i + 1]));
    else if (std::strcmp(argv[i], "--seconds") == 0)
      o.seconds = std::max(8, std::atoi(argv[i + 1]));
    else if (std::strcmp(argv[i], "--only") == 0)
      o.only = argv[i + 1];
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  // A registry store, runtime folder and temporary folder of this run's own.
  kvn::test::isolateProcessEnvironment();
  QCoreApplication app(argc, argv);
  const Options options = parse(argc, argv);
  kvn::test::TempDir dir("kvn-writer-bench");
  if (!registerWriter(kvn::test::programFolder() / "strandmill")) {
    std::fprintf(stderr, "strandmill could not be registered (is it built?)\n");
    return 2;
  }
  Bench bench(options, dir.path());
  if (!bench.prepare()) {
    std::fprintf(stderr, "could not make the sources (is ffmpeg installed?)\n");
    return 2;
  }
  std::printf(
      "%d measured pairs per work (%d for short ones) after one warm-up, writer and "
      "ffmpeg in turn\n",
      options.runs, 3 * options.runs);
  printTableHeader("writer", "ffmpeg");
  bool met = true;
  for (const Work& w : bench.works()) {
    if (w.name.find(options.only) != std::string::npos)
      met = bench.run(w) && met;
  }
  if (options.only.empty() || options.only == "long join")
    met = bench.runLongJoins() && met;
  return met ? 0 : 1;
}
