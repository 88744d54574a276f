// The editing road through the player's own control window and video window: marks made with
// the control window's Begin and End, the wizard object served in this process as "KVN.CWizard",
// and the job run by the real writer program.
#include <signal.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/com/activation.h"
#include "platform/forms/automation.h"
#include "platform/mediaplayer/tests/fake_backend.h"
#include "player/shell/form1.h"
#include "player/shell/form4.h"
#include "player/wizard/cwizard.h"
#include "player/wizard/tests/writer_log.h"
#include "player/wizard/wizard_window_host.h"
#include "tests/support/fixture_clips.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

namespace kvn::player {
namespace {

namespace fs = std::filesystem;

TEST(ControlWindowRoadTest, MarkInTheControlWindowThenVideoFragmentThroughTheWriter) {
  ASSERT_TRUE(test::writerRegistered());

  kvn::test::TempDir folder("kvn-road");
  const fs::path clip = folder / "clip.avi";
  kvn::test::ClipSpec spec;
  spec.seconds = 3.0;
  spec.width = 160;
  spec.height = 120;
  ASSERT_TRUE(kvn::test::makeClip(clip, spec));
  const fs::path log = folder / "calls.log";
  setenv("STRANDMILL_CALL_LOG", log.c_str(), 1);
  // The writer's first step dialog is cancelled, as a user would, so dxRip returns.
  const fs::path answers = folder / "answers.txt";
  kvn::test::writeFile(answers,
                       "dialog\tKorvane Wizard - Extract Video Fragment (Step 1 of 2)"
                       "\tclick\t2\n");
  setenv("KORVANE_UI_SCRIPT", answers.c_str(), 1);

  auto backend = std::make_unique<mediaplayer::FakeBackend>();
  mediaplayer::FakeBackend* clock = backend.get();
  mediaplayer::MediumInfo info;
  info.duration = 3.0;
  info.width = 160;
  info.height = 120;
  clock->addMedium(clip.string(), info);

  WizardWindowHost host(folder / "options.cfg");
  const auto wizardClass = serveWizardClass(host, folder / "korvane");
  {
    Form1 form1(std::move(backend));
    Form4Setup setup;
    setup.programFolder = folder.path();
    setup.commandLine = clip.string();
    setup.createWizard = [] {
      com::DispatchPtr wizard;
      com::createObject("KVN.CWizard", &wizard);
      return wizard;
    };
    setup.unloadWizardWindow = [&host] { host.unload(); };
    Form4 form4(form1, setup);
    form1.setControlWindow(&form4);
    ASSERT_TRUE(form4.load());
    form1.Show();
    form4.Show();
    ASSERT_NE(form4.editingRoad(), nullptr);

    form1.MediaPlayer1().Play();
    clock->advance(1.0);
    form4.Command1_Click();  // "Begin" at 00:00:01
    clock->advance(1.0);
    form4.Command2_Click();  // "End" at 00:00:02
    EXPECT_EQ(
        form4.markBox(1).Text() + ":" + form4.markBox(2).Text() + ":" + form4.markBox(3).Text(),
        "00:00:01");
    EXPECT_EQ(form4.markBox(6).Text(), "02");
    ASSERT_EQ(form4.editingRoad()->fragment_count(), 1);
    Form3* wizardWindow = host.window();
    ASSERT_NE(wizardWindow, nullptr);
    EXPECT_TRUE(wizardWindow->Visible());
    ASSERT_EQ(wizardWindow->List1.ListCount(), 1);
    EXPECT_EQ(wizardWindow->List1.List(0), "clip.avi");  // the file title
    EXPECT_EQ(wizardWindow->List2.List(0), "00:00:01 - 00:00:02");

    forms::automation::click(wizardWindow->Command1);  // "Video fragment"
    form4.Timer1_Timer();

    EXPECT_EQ(
        test::writerCalls(log,
                          {"put action", "put FilePath", "put PosBegin", "put PosEnd", "call"}),
        (std::vector<std::string>{"call GetID", "put action 3", "put FilePath " + clip.string(),
                                  "put PosBegin 1", "put PosEnd 2", "call dxRip"}));
    const long pid = form4.editingRoad()->dispatcher().writer_pid();
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(test::processGone(pid)) << "ended by the id GetID gave";
    EXPECT_TRUE(form4.Visible());
    EXPECT_TRUE(form1.Visible());
    EXPECT_TRUE(host.window() && host.window()->Visible());
    form4.Unload();
  }
  unsetenv("STRANDMILL_CALL_LOG");
  unsetenv("KORVANE_UI_SCRIPT");
}

}  // namespace
}  // namespace kvn::player
