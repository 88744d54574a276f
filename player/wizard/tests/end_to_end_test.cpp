// The editing road with two real processes: the wizard in this process and the strandmill
// program, started by the object layer when the job creates its writer object. The writer's
// test mode logs what it received (STRANDMILL_CALL_LOG).
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "interfaces/cwizard.h"
#include "player/wizard/tests/writer_job_fixture.h"
#include "player/wizard/tests/writer_log.h"
#include "tests/support/test_environment.h"

namespace kvn::player {
namespace {

namespace fs = std::filesystem;

// The wizard object as the control window sees it, with a hook on one member.
class HookedWizard : public com::Dispatch {
 public:
  HookedWizard(com::DispatchPtr inner, com::DispId hooked, std::function<void()> hook)
      : inner_(std::move(inner)), hooked_(hooked), hook_(std::move(hook)) {}
  com::HResult getIdOfName(const std::u16string& name, com::DispId* id) override {
    return inner_->getIdOfName(name, id);
  }
  com::HResult invoke(com::DispId id, com::DispatchKind kind, std::vector<com::Variant>& args,
                      com::Variant* result) override {
    if (id == hooked_ && hook_) {
      hook_();
    }
    return inner_->invoke(id, kind, args, result);
  }

 private:
  com::DispatchPtr inner_;
  com::DispId hooked_;
  std::function<void()> hook_;
};

class EndToEndTest : public test::WriterJobFixture {
 protected:
  void SetUp() override {
    WriterJobFixture::SetUp();
    log = dir / "calls.log";
    setenv("STRANDMILL_CALL_LOG", log.c_str(), 1);
    // The writer's first step dialogs are cancelled, as a user would, so dxRip returns.
    useScript(
        "dialog\tKorvane Wizard - Extract Video Fragment (Step 1 of 2)\tclick\t2\n"
        "dialog\tKorvane Wizard - Join Video Fragments (Step 1 of 3)\tclick\t2\n"
        "dialog\tKorvane Wizard - Extract Audio Fragment (Step 1 of 2)\tclick\t2\n");
  }
  void TearDown() override {
    unsetenv("STRANDMILL_CALL_LOG");
    WriterJobFixture::TearDown();
  }

  void makeRoad(com::DispatchPtr wizardObject) {
    road = std::make_unique<EditingRoad>(window, std::move(wizardObject));
  }

  void mark(double begin, double end) {
    window.paused = false;
    window.position = begin;
    road->marking().Command1_Click();
    window.position = end;
    road->marking().Command2_Click();
  }

  std::vector<std::string> received(const std::vector<std::string>& prefixes) {
    return test::writerCalls(log, prefixes);
  }

  fs::path log;
};

TEST_F(EndToEndTest, VideoFragmentRunsOneWriterProcessAndEndsIt) {
  makeRoad(object);
  mark(1, 2);
  window.log.clear();
  press(form().Command1);  // "Video fragment"
  road->Timer1_Timer();

  const std::string clip = (dir / "clip.avi").string();
  EXPECT_EQ(received({"put action", "put FilePath", "put PosBegin", "put PosEnd", "call"}),
            (std::vector<std::string>{"call GetID", "put action 3", "put FilePath " + clip,
                                      "put PosBegin 1", "put PosEnd 2", "call dxRip"}));
  const long pid = road->dispatcher().writer_pid();
  ASSERT_GT(pid, 0) << (window.warnings.empty() ? "" : window.warnings[0]);
  EXPECT_NE(pid, getpid());
  EXPECT_TRUE(test::processGone(pid)) << "terminated by the id GetID gave";
  EXPECT_EQ(window.log,
            (std::vector<std::string>{"hide Form4", "hide Form1", "show Form4", "show Form1"}));
  EXPECT_TRUE(form().Visible());
  EXPECT_TRUE(window.warnings.empty());
  EXPECT_TRUE(window.restoreAllowed);
}

TEST_F(EndToEndTest, JoinWithThreeRowsPushesThreeFragmentsInListOrder) {
  makeRoad(object);
  mark(0, 1);
  mark(1, 2);
  mark(2, 3);
  press(form().Command7);  // "Join video fragments"
  road->Timer1_Timer();
  EXPECT_EQ(received({"put action", "put PosBegin", "call"}),
            (std::vector<std::string>{"call GetID", "put action 4", "put PosBegin 0",
                                      "call dxPushFile", "put PosBegin 1", "call dxPushFile",
                                      "put PosBegin 2", "call dxPushFile", "call dxRip"}));
  EXPECT_TRUE(test::processGone(road->dispatcher().writer_pid()));
}

TEST_F(EndToEndTest, AWriterKilledDuringTheJobBringsThePlayerBack) {
  // The logo settings are read from the wizard after the writer has started: kill it there.
  int killed = 0;
  makeRoad(std::make_shared<HookedWizard>(object, interfaces::cwizard::Get_InsertX, [&] {
    for (int pid : test::writersRunning()) {
      kill(pid, SIGKILL);
      test::processGone(pid);
      ++killed;
    }
  }));
  mark(1, 2);
  form().Check1.setValue(1);  // use the logo
  press(form().Command1);
  road->Timer1_Timer();
  ASSERT_EQ(killed, 1);
  EXPECT_TRUE(window.playerBack()) << "windows shown, tray and restore allowed";
  EXPECT_TRUE(form().Visible());
  ASSERT_EQ(window.warnings.size(), 1u);
  EXPECT_NE(window.warnings[0].find("stopped before"), std::string::npos);
  EXPECT_TRUE(received({"call dxRip"}).empty());
  // The player goes on: the next job runs normally.
  host->variables().InsertBOOL = false;
  press(form().Command2);
  road->Timer1_Timer();
  EXPECT_EQ(received({"put action 2"}).size(), 1u);
  EXPECT_EQ(received({"call dxRip"}).size(), 1u);
}

}  // namespace
}  // namespace kvn::player
