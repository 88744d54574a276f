// An AVI written by the engine carries an index and plays to its end in libmpv, the player's
// own playback library.
#include <gtest/gtest.h>
#include <mpv/client.h>

#include "platform/media/tests/media_test_support.h"
#include "tests/support/fixture_clips.h"
#include "tests/support/temp_dir.h"

namespace kvn::media {
namespace {

using namespace kvn::media::test;

// Plays the file with null outputs as fast as it goes; the end-of-file reason.
int playToEnd(const std::string& file) {
  mpv_handle* mpv = mpv_create();
  if (!mpv)
    return -1;
  for (const auto& [name, value] : {std::pair{"vo", "null"},
                                    {"ao", "null"},
                                    {"untimed", "yes"},
                                    {"config", "no"},
                                    {"terminal", "no"}}) {
    mpv_set_option_string(mpv, name, value);
  }
  int reason = -1;
  if (mpv_initialize(mpv) >= 0) {
    const char* command[] = {"loadfile", file.c_str(), nullptr};
    mpv_command(mpv, command);
    for (int i = 0; i < 6000; ++i) {  // at most a minute of 10 ms waits
      mpv_event* event = mpv_wait_event(mpv, 0.01);
      if (event->event_id == MPV_EVENT_END_FILE) {
        reason = static_cast<mpv_event_end_file*>(event->data)->reason;
        break;
      }
    }
  }
  mpv_terminate_destroy(mpv);
  return reason;
}

TEST(AviOutput, HasAnIndexAndPlaysToItsEnd) {
  kvn::test::TempDir dir;
  const auto clip = dir.path() / "clip.avi";
  ASSERT_TRUE(kvn::test::makeClip(clip, {.seconds = 1.0, .width = 160, .height = 120}));
  const auto output = dir.path() / "out.avi";
  ASSERT_EQ(renderClip(clip.string(), 1, 160, 120, "DivX", "ADPCM", output.string()),
            kEventComplete);
  EXPECT_NE(kvn::test::readFile(output).find("idx1"), std::string::npos);
  EXPECT_EQ(playToEnd(output.string()), MPV_END_FILE_REASON_EOF);
}

}  // namespace
}  // namespace kvn::media
