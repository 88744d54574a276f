#pragma once
// The fixture of the editing road's tests that run the real writer program: the wizard served
// in this process, the writer registered in the test's registry store, a 3-second clip open in
// a stand-in control window, and no writer process left running after a test.
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "player/wizard/editing_road.h"
#include "player/wizard/tests/fake_control_window.h"
#include "player/wizard/tests/wizard_fixture.h"
#include "player/wizard/tests/writer_log.h"
#include "tests/support/fixture_clips.h"
#include "tests/support/temp_dir.h"

namespace kvn::player::test {

// The size of the clip's pictures.
inline constexpr int kClipWidth = 160;
inline constexpr int kClipHeight = 120;

class WriterJobFixture : public WizardFixture {
 protected:
  void SetUp() override {
    WizardFixture::SetUp();
    ASSERT_TRUE(writerRegistered());
    ASSERT_TRUE(kvn::test::makeClip(dir / "clip.avi",
                                    {.seconds = 3.0, .width = kClipWidth, .height = kClipHeight}));
    window.folder = dir.path();
    window.duration = 3;
    window.path = (dir / "clip.avi").string();
    window.title = window.shortFile = "clip";
  }
  void TearDown() override {
    unsetenv("KORVANE_UI_SCRIPT");
    road.reset();
    killWritersRunning();
    WizardFixture::TearDown();
  }

  // The writer's dialogs are answered by this UI script.
  void useScript(const std::string& text) {
    const std::filesystem::path file = dir / "answers.txt";
    kvn::test::writeFile(file, text);
    setenv("KORVANE_UI_SCRIPT", file.c_str(), 1);
  }

  FakeControlWindow window;
  std::unique_ptr<EditingRoad> road;
};

}  // namespace kvn::player::test
