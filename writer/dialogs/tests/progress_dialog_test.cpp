// The progress dialog on real graphs: a clip rendered into AVI while the dialog shows
// the seconds written, Cancel in the middle of a run, a first phase that closes by itself, and a
// graph that cannot start. Outputs are checked with ffprobe.
#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QTimer>

#include "platform/media/media_guids.h"
#include "platform/media/tests/media_test_support.h"
#include "platform/win32ui/automation.h"
#include "platform/win32ui/win32ui.h"
#include "tests/support/fixture_clips.h"
#include "tests/support/temp_dir.h"
#include "writer/dialogs/dialog_ids.h"
#include "writer/dialogs/progress_dialog.h"
#include "writer/dialogs/tests/dialog_visits.h"

namespace kvn::writer {
namespace {

using namespace win32ui;
using test::DialogVisits;
using test::itemText;

constexpr const char* kTitle = "Korvane Wizard - Media Processing";
constexpr int kGuardMs = 120'000;  // only against a hang

// A render engine graph that writes `seconds` of a clip's picture into an AVI file.
struct ClipGraph {
  std::shared_ptr<media::RenderEngine> engine;
  std::shared_ptr<media::FilterGraph> graph;

  bool build(const std::filesystem::path& clip, double seconds,
             const std::filesystem::path& output) {
    auto timeline = media::createTimeline();
    media::test::addSource(
        *media::test::addTrack(*media::test::addVideoGroup(*timeline, 160, 120, 25)), clip.string(),
        0, seconds, 0, seconds);
    engine = media::createRenderEngine();
    engine->setTimelineObject(timeline);
    auto codec = media::test::compressorNamed(media::ids::kVideoCompressorCategory, "MJPEG");
    return media::succeeded(engine->connectFrontEnd()) &&
           media::succeeded(media::test::buildAviBackEnd(*engine, {codec}, output.string())) &&
           media::succeeded(engine->getFilterGraph(&graph));
  }
};

double durationOf(const std::filesystem::path& file) {
  const std::string value =
      media::test::valueOf(media::test::probe(file, "v", "format=duration"), "duration");
  return value.empty() ? -1 : std::stod(value);
}

int percentShown(HWND d) {
  return std::atoi(itemText(d, ids::kPercentLabel).c_str());
}

// Watches the dialog every few milliseconds while it shows; `watch` answers true when done.
class Watcher {
 public:
  explicit Watcher(std::function<bool(HWND)> watch) : watch_(std::move(watch)) {}
  void start(HWND dialog) {
    dialog_ = dialog;
    clock_.start();
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (!IsWindow(dialog_)) {
        timer_.stop();
        return;
      }
      if (clock_.elapsed() > kGuardMs) {
        ADD_FAILURE() << "the dialog did not get where the test waited for";
        timer_.stop();
        automation::CloseBox(dialog_);
        return;
      }
      if (watch_(dialog_)) {
        timer_.stop();
      }
    });
    timer_.start(5);
  }

 private:
  std::function<bool(HWND)> watch_;
  HWND dialog_ = nullptr;
  QTimer timer_;
  QElapsedTimer clock_;
};

TEST(ProgressDialog, ShowsRisingSecondsWhileTheGraphRunsAndDoneAtItsEnd) {
  kvn::test::TempDir dir;
  ASSERT_TRUE(kvn::test::makeClip(dir / "clip.avi",
                                  {.seconds = 30.0, .width = 160, .height = 120, .audio = false}));
  ClipGraph built;
  ASSERT_TRUE(built.build(dir / "clip.avi", 30.0, dir / "out.avi"));

  ProgressRun run;
  run.step_title = kTitle;
  run.destination = (dir / "out.avi").string();
  run.job_begin = 10;
  run.job_end = 40;
  run.graph = built.graph;
  std::vector<int> percents;
  std::vector<std::string> buttons;
  std::string destination, saved, title;
  Watcher watcher([&](HWND d) {
    const int percent = percentShown(d);
    if (percents.empty() || percents.back() != percent) {
      percents.push_back(percent);
    }
    const std::string button = itemText(d, IDOK);
    if (buttons.empty() || buttons.back() != button) {
      buttons.push_back(button);
    }
    if (percent > 0 && percent < 100 && saved.empty()) {
      saved = itemText(d, ids::kSavedLabel);
      EXPECT_TRUE(test::renderPng(d, "progress-220-running.png"));
    }
    if (button != "Done") {
      return false;
    }
    destination = itemText(d, ids::kDestinationLabel);
    title = WindowText(d);
    EXPECT_EQ(itemText(d, ids::kSavedLabel), "Saved: 30 of 30 seconds");
    EXPECT_EQ(itemText(d, ids::kPercentLabel), "100% complete");
    EXPECT_TRUE(test::renderPng(d, "progress-220-done.png"));
    automation::Click(d, IDOK);
    return true;
  });
  DialogVisits visits;
  visits.then(kTitle, [&](HWND d) { watcher.start(d); });
  ProgressDialog dialog(run);
  EXPECT_TRUE(dialog.show());
  EXPECT_EQ(title, kTitle);
  EXPECT_EQ(destination, (dir / "out.avi").string());
  ASSERT_GE(percents.size(), 3u) << "0, something between, 100: "
                                 << ::testing::PrintToString(percents);
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
  EXPECT_EQ(percents.back(), 100);
  EXPECT_FALSE(saved.empty()) << "a percentage between 0 and 100 was shown";
  EXPECT_EQ(saved.rfind("Saved: ", 0), 0u);
  EXPECT_EQ(buttons, (std::vector<std::string>{"Cancel", "Done"}));
  EXPECT_EQ(built.graph->state(), media::GraphState::Stopped);
  EXPECT_NEAR(durationOf(dir / "out.avi"), 30.0, 0.25);
}

TEST(ProgressDialog, CancelStopsTheGraphAtOnceLeavingAValidFile) {
  kvn::test::TempDir dir;
  ASSERT_TRUE(kvn::test::makeClip(dir / "clip.avi",
                                  {.seconds = 30.0, .width = 160, .height = 120, .audio = false}));
  ClipGraph built;
  ASSERT_TRUE(built.build(dir / "clip.avi", 30.0, dir / "out.avi"));
  ProgressRun run;
  run.step_title = kTitle;
  run.destination = (dir / "out.avi").string();
  run.job_end = 30;
  run.graph = built.graph;
  Watcher watcher([&](HWND d) {
    if (percentShown(d) == 0) {
      return false;
    }
    EXPECT_EQ(itemText(d, IDOK), "Cancel");
    automation::Click(d, IDOK);
    return true;
  });
  DialogVisits visits;
  visits.then(kTitle, [&](HWND d) { watcher.start(d); });
  ProgressDialog dialog(run);
  EXPECT_FALSE(dialog.show()) << "a stop by the user is no completion";
  EXPECT_EQ(built.graph->state(), media::GraphState::Stopped);
  const double written = durationOf(dir / "out.avi");
  EXPECT_GT(written, 0.5);
  EXPECT_LT(written, 29.0);
}

TEST(ProgressDialog, FirstPhaseClosesItselfAtTheEnd) {
  kvn::test::TempDir dir;
  ASSERT_TRUE(kvn::test::makeClip(dir / "clip.avi",
                                  {.seconds = 2.0, .width = 160, .height = 120, .audio = false}));
  ClipGraph built;
  ASSERT_TRUE(built.build(dir / "clip.avi", 2.0, dir / "out.avi"));
  built.graph->removeClock();
  ProgressRun run;
  run.step_title = "Korvane Wizard - Media Processing PHASE 1 of 2";
  run.job_end = 2;
  run.auto_close = true;
  run.graph = built.graph;
  // Nothing presses a button: the dialog must close by itself (or the guard closes it).
  Watcher watcher([](HWND) { return false; });
  DialogVisits visits;
  visits.then(run.step_title, [&](HWND d) { watcher.start(d); });
  ProgressDialog dialog(run);
  EXPECT_TRUE(dialog.show());
  EXPECT_NEAR(durationOf(dir / "out.avi"), 2.0, 0.25);
}

TEST(ProgressDialog, AnErrorAbortShowsTheFileWasNotSaved) {
  kvn::test::TempDir dir;
  ASSERT_TRUE(kvn::test::makeClip(dir / "clip.avi",
                                  {.seconds = 3.0, .width = 160, .height = 120, .audio = false}));
  ClipGraph built;
  ASSERT_TRUE(built.build(dir / "clip.avi", 3.0, "/dev/full"));  // every write: no space left
  built.graph->removeClock();
  for (const bool autoClose : {false, true}) {
    SCOPED_TRACE(autoClose ? "a first phase" : "a single run");
    ProgressRun run;
    run.step_title = kTitle;
    run.job_end = 3;
    run.auto_close = autoClose;  // a failed first phase stays open to say so
    run.graph = built.graph;
    std::string saved, percent;
    Watcher watcher([&](HWND d) {
      if (itemText(d, IDOK) != "Done") {
        return false;
      }
      saved = itemText(d, ids::kSavedLabel);
      percent = itemText(d, ids::kPercentLabel);
      EXPECT_TRUE(autoClose || test::renderPng(d, "progress-220-failed.png"));
      automation::Click(d, IDOK);
      return true;
    });
    DialogVisits visits;
    visits.then(kTitle, [&](HWND d) { watcher.start(d); });
    ProgressDialog dialog(run);
    dialog.show();
    EXPECT_EQ(saved, "Not saved: " + media::errorText(media::kDiskFull));
    EXPECT_EQ(percent, "Failed");
    EXPECT_EQ(built.graph->endingEvent().code, media::kEventErrorAbort);
    EXPECT_EQ(built.graph->endingEvent().param1, media::kDiskFull);
  }
}

TEST(ProgressDialog, AGraphThatCannotStartIsReportedAndOnlyCloses) {
  ProgressRun run;
  run.step_title = kTitle;
  run.job_end = 5;
  const size_t boxesBefore = automation::MessageBoxesShown().size();
  automation::AnswerMessageBox(IDOK);
  DialogVisits visits;
  visits.then(kTitle, [](HWND d) {
    EXPECT_EQ(itemText(d, IDOK), "Done");
    EXPECT_EQ(itemText(d, ids::kSavedLabel), "Not saved: " + media::errorText(media::kPointer));
    automation::Click(d, IDOK);
  });
  ProgressDialog dialog(run);
  EXPECT_FALSE(dialog.show());
  const auto boxes = automation::MessageBoxesShown();
  ASSERT_EQ(boxes.size(), boxesBefore + 1);
  EXPECT_EQ(boxes.back().caption, "Korvane");
  EXPECT_EQ(boxes.back().text, media::errorText(media::kPointer));
}

}  // namespace
}  // namespace kvn::writer
