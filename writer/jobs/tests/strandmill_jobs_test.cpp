// A job through the real strandmill process: the object created by ProgID, its properties set,
// dxRip answered in the writer's own dialogs by script, the output read back with ffmpeg.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "interfaces/smjs.h"
#include "platform/com/activation.h"
#include "platform/system/process.h"
#include "tests/support/fixture_clips.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_environment.h"

namespace kvn::writer {
namespace {

using namespace std::chrono_literals;
namespace ids = kvn::interfaces::smjs;
using com::Variant;

const std::string kProgram = (kvn::test::programFolder() / "strandmill").string();

int32_t writerId(com::Dispatch& object) {
  std::vector<Variant> args{Variant::fromInt32(0)};
  EXPECT_EQ(com::callMethod(object, ids::GetID, args), com::kOk);
  return args[0].toInt32().value_or(0);
}

// Ends the writer by its id, as the player does, and waits (bounded) until it is gone.
void endWriter(int32_t pid) {
  system::Process process;
  ASSERT_EQ(system::openProcess(pid, system::kProcessTerminate, true, process), 0u);
  process.terminate(0);
  process.close();
  for (int i = 0; i < 1500 && std::filesystem::exists("/proc/" + std::to_string(pid)); ++i)
    std::this_thread::sleep_for(20ms);
}

std::string frameRgb(const std::filesystem::path& file, int index) {
  std::string raw;
  kvn::test::runCommand("ffmpeg -nostdin -v error -i " + kvn::test::shellQuote(file.string()) +
                            " -vf \"select=eq(n\\," + std::to_string(index) +
                            ")\" -frames:v 1 -f rawvideo -pix_fmt rgb24 -",
                        &raw);
  return raw;
}

TEST(StrandmillJobs, FrameGrabThroughTheWriterProcessAndItsDialog) {
  system::Process registration;
  ASSERT_EQ(system::startProcess({kProgram, "/RegServer"}, {}, registration), 0u);
  ASSERT_EQ(registration.wait(60s), 0u);

  kvn::test::TempDir dir;
  const auto clip = dir / "clip.avi";
  ASSERT_TRUE(kvn::test::makeClip(clip, {.seconds = 3.0, .width = 160, .height = 120}));
  const auto script = dir / "answers.txt";
  const std::string title = "Korvane Wizard - Extract Image";
  kvn::test::writeFile(
      script, "dialog\t" + title + "\ttext\t209\tshot\n" + "dialog\t" + title + "\tclick\t1\n");
  setenv("KORVANE_UI_SCRIPT", script.c_str(), 1);
  com::DispatchPtr writer;
  const auto hr = com::createObject("Strandmill.SMJS", &writer);
  unsetenv("KORVANE_UI_SCRIPT");
  ASSERT_EQ(hr, com::kOk);
  const int32_t pid = writerId(*writer);
  com::putProperty(*writer, ids::action, Variant::fromInt32(1));
  com::putProperty(*writer, ids::FilePath, Variant::fromUtf8(clip.string()));
  com::putProperty(*writer, ids::PosBegin, Variant::fromInt32(2));
  com::putProperty(*writer, ids::PosEnd, Variant::fromInt32(2));
  EXPECT_EQ(com::callMethod(*writer, ids::dxRip), com::kOk);
  endWriter(pid);

  // Saved in the source's folder under the name typed, holding the frame shown before 2 s.
  const auto shot = dir / "shot.bmp";
  ASSERT_TRUE(std::filesystem::exists(shot));
  const auto picture = frameRgb(shot, 0);
  ASSERT_EQ(picture.size(), 160u * 120 * 3);
  EXPECT_TRUE(picture == frameRgb(clip, 49));
}

// A job whose last window is a message box leaves the writer running: the caller still asks its
// id, and the writer ends itself only after the last object is gone.
TEST(StrandmillJobs, TheWriterOutlivesAJobThatEndsWithAMessage) {
  system::Process registration;
  ASSERT_EQ(system::startProcess({kProgram, "/RegServer"}, {}, registration), 0u);
  ASSERT_EQ(registration.wait(60s), 0u);
  kvn::test::TempDir dir;
  const auto clip = dir / "silent.avi";
  ASSERT_TRUE(
      kvn::test::makeClip(clip, {.seconds = 1.0, .width = 64, .height = 48, .audio = false}));
  const auto script = dir / "answers.txt";
  kvn::test::writeFile(script, "message-box\tok\n");
  setenv("KORVANE_UI_SCRIPT", script.c_str(), 1);
  com::DispatchPtr writer;
  const auto hr = com::createObject("Strandmill.SMJS", &writer);
  unsetenv("KORVANE_UI_SCRIPT");
  ASSERT_EQ(hr, com::kOk);
  com::putProperty(*writer, ids::action, Variant::fromInt32(2));  // audio of a silent clip
  com::putProperty(*writer, ids::FilePath, Variant::fromUtf8(clip.string()));
  com::putProperty(*writer, ids::PosBegin, Variant::fromInt32(0));
  com::putProperty(*writer, ids::PosEnd, Variant::fromInt32(1));
  EXPECT_EQ(com::callMethod(*writer, ids::dxRip), com::kOk);  // "Audio stream was not found!"
  const int32_t pid = writerId(*writer);
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(std::filesystem::exists("/proc/" + std::to_string(pid)));
  writer.reset();  // the last object: the idle exit follows some seconds later
  bool ended = false;
  for (int i = 0; i < 1500 && !ended; ++i) {
    ended = !std::filesystem::exists("/proc/" + std::to_string(pid));
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_TRUE(ended) << "the writer ends itself once idle";
}

}  // namespace
}  // namespace kvn::writer
