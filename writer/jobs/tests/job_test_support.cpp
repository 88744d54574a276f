#include "writer/jobs/tests/job_test_support.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>

#include "platform/media/controls.h"
#include "platform/media/device_enumerator.h"
#include "platform/media/tests/media_test_support.h"
#include "platform/win32ui/automation.h"
#include "platform/win32ui/message_numbers.h"
#include "writer/jobs/smjs_job_runner.h"

namespace kvn::writer::test {

bool ScriptedJobDialogs::runSteps(SmjsAction action, StepState& state, DialogOwner) {
  stepsShown.push_back(action);
  return steps ? steps(action, state) : true;
}

bool ScriptedJobDialogs::runProgress(const ProgressRun& run) {
  progressShown.push_back(run);
  if (!letGraphEnd || !run.graph)
    return false;
  run.graph->removeClock();
  if (run.graph->run() != media::kOk)
    return false;
  long code = 0;
  const bool ended = run.graph->waitForCompletion(120'000, &code) == media::kOk;
  run.graph->stop();
  return ended;
}

ScriptedJobDialogs& installScriptedDialogs() {
  auto dialogs = std::make_unique<ScriptedJobDialogs>();
  ScriptedJobDialogs& ref = *dialogs;
  setJobDialogs(std::move(dialogs));
  for (int i = 0; i < 8; ++i)
    win32ui::automation::AnswerMessageBox(win32ui::IDOK);
  return ref;
}

int audioFormatRow(int row, int rate, int channels) {
  media::DeviceEnumerator devices;
  std::unique_ptr<media::ClassEnumerator> list;
  std::unique_ptr<media::Moniker> moniker;
  std::shared_ptr<media::Filter> filter;
  if (devices.createClassEnumerator(media::Guid::fromText("{33D9A761-90C8-11D0-BD43-00A0C911CE86}"),
                                    &list) != media::kOk ||
      list->skip(row - 1) != media::kOk || list->next(&moniker) != media::kOk ||
      moniker->bindToFilter(&filter) != media::kOk)
    return -1;
  for (auto& pin : filter->pins()) {
    auto* config = pin->control<media::StreamConfigControl>();
    if (!config)
      continue;
    int count = 0;
    config->numberOfCapabilities(&count);
    for (int i = 0; i < count; ++i) {
      media::MediaType type;
      config->streamCaps(i, &type);
      const auto wave = type.waveFormat();
      if (wave && static_cast<int>(wave->samplesPerSec) == rate && wave->channels == channels)
        return i;
    }
  }
  return -1;
}

void acceptWithName(SmjsAction action, StepState& state, const std::string& folder,
                    const std::string& name) {
  state.output_folder = folder;
  state.output_name = name;
  applyAcceptedOutputNames(action, state);
  state.accepted = true;
}

SmjsJob makeJob(int action, const std::string& path, int begin, int end) {
  SmjsJob job;
  job.action = action;
  job.FilePath = path;
  job.PosBegin = begin;
  job.PosEnd = end;
  return job;
}

void runDxRip(const SmjsJob& job) {
  SmjsJobRunner runner;
  runner.dxRip(job);
}

std::vector<std::string> messageBoxes() {
  std::vector<std::string> rows;
  for (const auto& box : win32ui::automation::MessageBoxesShown())
    rows.push_back(box.caption + "|" + box.text);
  return rows;
}

FileSizeLimit::FileSizeLimit(long bytes) {
  signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  previous_ = static_cast<long>(limit.rlim_cur);
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = static_cast<rlim_t>(previous_);
  setrlimit(RLIMIT_FSIZE, &limit);
}

std::vector<std::string> filesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void expectMp3Lasting(const std::filesystem::path& output, double seconds) {
  using media::test::probe;
  using media::test::valueOf;
  EXPECT_EQ(valueOf(probe(output, "a:0", "stream=codec_name"), "codec_name"), "mp3");
  const double decoded = static_cast<double>(media::test::decodeSamples(output).size()) / 2 / 44100;
  // A WAV file cannot signal the encoder's priming, so a decoder gives it back with the padding
  // of the last frame: never short, at most two frames long.
  EXPECT_GE(decoded, seconds);
  EXPECT_LE(decoded, seconds + 2 * 1152.0 / 44100);
}

}  // namespace kvn::writer::test
