// Jobs whose output meets the user's own files, through the writer's real dialogs: an output that
// would be a source (by its name or by another name of the same file) is refused in the first
// step; an MP3 output leaves a WAV file of its name alone; a job that fails, because a file may
// not grow or the output folder fills up, shows that nothing was saved and leaves an older file of
// the name as it was. The user's files are compared byte for byte afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "platform/media/tests/media_test_support.h"
#include "platform/win32ui/automation.h"
#include "platform/win32ui/win32ui.h"
#include "tests/support/fixture_clips.h"
#include "tests/support/temp_dir.h"
#include "writer/dialogs/dialog_ids.h"
#include "writer/dialogs/dialog_text.h"
#include "writer/dialogs/tests/dialog_visits.h"
#include "writer/dialogs/writer_job_dialogs.h"
#include "writer/jobs/smjs_job_runner.h"
#include "writer/jobs/tests/job_test_support.h"
#include "writer/server/fragment_list.h"

namespace kvn::writer {
namespace {

using namespace win32ui;
using test::DialogVisits;
using test::DoneWhenFinished;
using test::itemText;

// Names a folder for a small private file system: the test runs again inside a mount namespace
// of its own where that folder holds a 256 kB tmpfs.
constexpr const char* kSmallDiskVariable = "KVN_SMALL_DISK";

enum class Ending { Refused, Saved, NotSaved };
enum class Pressure { None, FileSizeLimit, SmallDisk };

struct Collision {
  std::string name{};
  int action = 2;
  std::vector<std::string> sources{};     // made in the source folder; "+x=y": x links to y
  std::vector<std::string> olderFiles{};  // the user's files already in the output folder
  std::string outputName = "out";
  bool mp3 = false;
  Pressure pressure = Pressure::None;
  Ending ending = Ending::Saved;
  std::string writtenFile{};  // what a saved job writes into the output folder
  media::HResult reason = media::kOk;
};

void PrintTo(const Collision& c, std::ostream* out) {
  *out << c.name;
}

const Collision kCollisions[] = {
    {.name = "OutputIsTheSource",
     .sources = {"song.wav"},
     .outputName = "song",
     .ending = Ending::Refused},
    {.name = "OutputIsAFragmentByAnotherName",
     .action = 5,
     .sources = {"first.wav", "second.wav", "+copy.wav=second.wav"},
     .outputName = "copy",
     .ending = Ending::Refused},
    {.name = "Mp3BesideAWavOfTheName",
     .sources = {"song.wav"},
     .olderFiles = {"out.wav"},
     .mp3 = true,
     .writtenFile = "out.mp3"},
    {.name = "FailingMp3BesideAnOlderMp3",
     .sources = {"song.wav"},
     .olderFiles = {"out.mp3"},
     .mp3 = true,
     .pressure = Pressure::FileSizeLimit,
     .ending = Ending::NotSaved,
     .reason = media::kFileTooLarge},
    {.name = "VideoFolderFillsUp",
     .action = 3,
     .sources = {"clip.avi"},
     .olderFiles = {"out.avi"},
     .pressure = Pressure::SmallDisk,
     .ending = Ending::NotSaved,
     .reason = media::kDiskFull},
};

std::string firstStepTitle(int action) {
  switch (action) {
    case 3:
      return "Korvane Wizard - Extract Video Fragment (Step 1 of 1)";  // fast, video only
    case 5:
      return "Korvane Wizard - Join Audio Fragments (Step 1 of 2)";
    default:
      return "Korvane Wizard - Extract Audio Fragment (Step 1 of 2)";
  }
}

std::string pickerTitle(int action) {
  return action == 3   ? "Korvane Wizard - Extract Video Fragment (Step 2 of 2)"
         : action == 5 ? "Korvane Wizard - Join Audio Fragments (Step 2 of 2)"
                       : "Korvane Wizard - Extract Audio Fragment (Step 2 of 2)";
}

void makeSource(const std::filesystem::path& folder, const std::string& entry) {
  if (entry[0] == '+') {
    const size_t is = entry.find('=');
    std::filesystem::create_hard_link(folder / entry.substr(is + 1),
                                      folder / entry.substr(1, is - 1));
    return;
  }
  const bool video = entry.ends_with(".avi");
  ASSERT_TRUE(kvn::test::makeClip(
      folder / entry,
      {.seconds = 3.0, .width = 64, .height = 48, .video = video, .audio = !video}));
}

class OutputCollisions : public ::testing::TestWithParam<Collision> {
 protected:
  void SetUp() override { installWriterJobDialogs(); }
  void TearDown() override { setJobDialogs(nullptr); }

  // Runs the case with its output folder at `outputs`.
  void runCase(const Collision& c, const std::filesystem::path& outputs);
  kvn::test::TempDir dir;
};

void OutputCollisions::runCase(const Collision& c, const std::filesystem::path& outputs) {
  const auto sources = dir / "sources";
  std::filesystem::create_directory(sources);
  std::filesystem::create_directories(outputs);
  for (const auto& entry : c.sources) {
    makeSource(sources, entry);
  }
  std::map<std::string, std::string> before;  // every file of the user, and its bytes
  for (const auto& folder : {sources, outputs}) {
    for (const auto& name : c.olderFiles) {
      if (folder == outputs) {
        kvn::test::writeFile(folder / name, "the user's own " + name);
      }
    }
    for (const auto& name : test::filesIn(folder)) {
      before[(folder / name).string()] = kvn::test::readFile(folder / name);
    }
  }

  SmjsJob job;
  job.action = c.action;
  if (c.action == 5) {
    for (const auto& entry : c.sources) {
      if (entry[0] != '+') {
        const std::string path = (sources / entry).string();
        fragmentList().push(std::u16string(path.begin(), path.end()), 0, 2);
      }
    }
  } else {
    job.FilePath = (sources / c.sources.front()).string();
    job.PosBegin = 0;
    job.PosEnd = 2;
  }

  DialogVisits visits;
  size_t boxesBefore = automation::MessageBoxesShown().size();
  visits.then(firstStepTitle(c.action), [&](HWND d) {
    automation::SetText(d, ids::kNameBox, c.outputName);
    if (c.action == 3) {
      automation::Click(d, ids::kOption4);  // slow mode: a picture of every frame
    }
    if (c.mp3) {
      automation::Click(d, ids::kOption2);
    }
    automation::AnswerFolderBrowser(outputs.string());
    automation::Click(d, ids::kBrowse);
    automation::Click(d, IDOK);
    if (c.ending == Ending::Refused) {
      EXPECT_TRUE(IsWindow(d)) << "the first step stays open";
      automation::PressKey(d, "escape");
    }
  });
  DoneWhenFinished done;
  if (c.ending != Ending::Refused) {
    visits.then(pickerTitle(c.action), [&](HWND d) {
      if (c.action == 3) {
        automation::ChooseRow(d, ids::kCodecList, 0);  // uncompressed pictures fill a disk fast
      }
      automation::Click(d, IDOK);
    });
    visits.then("Korvane Wizard - Media Processing", [&](HWND d) { done.start(d); });
  }
  for (int i = 0; i < 4; ++i) {
    automation::AnswerMessageBox(IDOK);
  }
  {
    std::optional<test::FileSizeLimit> limit;
    if (c.pressure == Pressure::FileSizeLimit) {
      limit.emplace(16 * 1024);  // two seconds of MP3 need about 32 kB
    }
    SmjsJobRunner runner;
    runner.dxRip(job);
  }

  EXPECT_TRUE(visits.allUsed());
  const auto boxes = automation::MessageBoxesShown();
  std::vector<std::string> shown;
  for (size_t i = boxesBefore; i < boxes.size(); ++i) {
    shown.push_back(boxes[i].caption + "|" + boxes[i].text);
  }
  switch (c.ending) {
    case Ending::Refused:
      EXPECT_EQ(shown,
                std::vector<std::string>{std::string(kWizardCaption) + "|" + kSameAsSourceText});
      break;
    case Ending::Saved:
      EXPECT_TRUE(shown.empty()) << shown.front();
      EXPECT_TRUE(done.finished()) << done.savedText();
      EXPECT_EQ(media::test::decodeErrors(outputs / c.writtenFile), "");
      break;
    case Ending::NotSaved:
      EXPECT_EQ(done.savedText(), "Not saved: " + media::errorText(c.reason));
      EXPECT_EQ(done.percentText(), "Failed") << "never 100% complete";
      EXPECT_EQ(shown, std::vector<std::string>{"Korvane|" + media::errorText(c.reason)});
      break;
  }
  // Every file of the user as it was, and nothing else beside them but the new output.
  for (const auto& [path, bytes] : before) {
    EXPECT_EQ(kvn::test::readFile(path), bytes) << path;
  }
  std::vector<std::string> expected;
  for (const auto& name : c.olderFiles) {
    expected.push_back(name);
  }
  if (c.ending == Ending::Saved) {
    expected.push_back(c.writtenFile);
  }
  if (outputs != sources) {
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(test::filesIn(outputs), expected);
  }
}

TEST_P(OutputCollisions, LeavesTheUsersFilesAsTheyWereAndTellsTheTruth) {
  const Collision& c = GetParam();
  if (c.pressure != Pressure::SmallDisk) {
    runCase(c, c.ending == Ending::Refused ? dir / "sources" : dir / "outputs");
    return;
  }
  if (const char* small = std::getenv(kSmallDiskVariable)) {
    runCase(c, small);  // inside the namespace, on the small disk
    return;
  }
  // Mount the small disk in a private namespace and run this case again inside it.
  const auto small = dir / "small";
  std::filesystem::create_directory(small);
  const std::string mount =
      "mount -t tmpfs -o size=256k kvn-small " + kvn::test::shellQuote(small.string());
  if (kvn::test::runCommand("unshare -rm sh -c " + kvn::test::shellQuote(mount) + " 2>&1") != 0) {
    GTEST_SKIP() << "no private mount namespace here";
  }
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string inner = mount + " && " + kSmallDiskVariable + "=" +
                            kvn::test::shellQuote(small.string()) + " exec " +
                            kvn::test::shellQuote(std::filesystem::read_symlink("/proc/self/exe")) +
                            " --gtest_filter=" + info->test_suite_name() + "." + info->name();
  std::string log;
  const int status =
      kvn::test::runCommand("unshare -rm sh -c " + kvn::test::shellQuote(inner) + " 2>&1", &log);
  EXPECT_EQ(status, 0) << log;
  EXPECT_NE(log.find("[  PASSED  ] 1 test"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Table, OutputCollisions, ::testing::ValuesIn(kCollisions),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace kvn::writer
