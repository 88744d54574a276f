// The job dispatcher against a recording writer object served in this process under the
// writer's class name; its GetID names a real child process, which the job must end.
#include <chrono>
#include <fstream>

#include "interfaces/smjs.h"
#include "platform/com/class_registration.h"
#include "platform/com/member_table.h"
#include "platform/system/process.h"
#include "player/records/options_record.h"
#include "player/records/record_file.h"
#include "player/wizard/editing_road.h"
#include "player/wizard/tests/fake_control_window.h"
#include "player/wizard/tests/wizard_fixture.h"

namespace kvn::player {
namespace {

using namespace std::chrono_literals;
namespace smjs = kvn::interfaces::smjs;

// What the recording writers of one test saw, one line a call, and a stand-in writer process
// per object.
struct WriterRecord {
  std::vector<std::string> calls;
  std::vector<std::shared_ptr<system::Process>> processes;
  std::function<void()> duringRip;
  com::HResult ripResult = com::kOk;
};

class RecordingWriter : public com::TableDispatch {
 public:
  explicit RecordingWriter(WriterRecord& record)
      : com::TableDispatch(smjs::kMembers), record_(record) {
    process_ = std::make_shared<system::Process>();
    system::startProcess(std::vector<std::string>{"sleep", "120"}, system::StartOptions{},
                         *process_);
    record_.processes.push_back(process_);
  }

 protected:
  com::HResult invokeMember(const com::Member& member, com::DispatchKind kind,
                            std::vector<com::Variant>& args, com::Variant*) override {
    const std::string name(member.name);
    if (kind == com::DispatchKind::propertyPut) {
      record_.calls.push_back(name + "=" + args[0].toUtf8().value_or("?"));
      return com::kOk;
    }
    record_.calls.push_back(name);
    if (member.id == smjs::dxRip) {
      if (record_.duringRip) {
        record_.duringRip();
      }
      return record_.ripResult;
    }
    if (member.id == smjs::GetID) {
      args[0] = com::Variant::fromInt32(process_->id());
    }
    return com::kOk;
  }

 private:
  WriterRecord& record_;
  std::shared_ptr<system::Process> process_;
};

class JobDispatcherTest : public test::WizardFixture {
 protected:
  void SetUp() override {
    WizardFixture::SetUp();
    window.folder = dir.path();
    window.duration = 3600;
    road = std::make_unique<EditingRoad>(window, object);
  }
  void TearDown() override {
    road.reset();
    writerClass.reset();
    for (auto& p : record.processes) {
      if (!p->hasEnded()) {
        p->terminate(0);
      }
    }
    WizardFixture::TearDown();
  }

  // Serves the recording writer as "Strandmill.SMJS" in this process.
  void serveWriter() {
    com::ClassDescription d;
    d.clsid = com::Guid::fromText(smjs::kClsid);
    d.description = "SMJS Class";
    d.progId = "Strandmill.SMJS";
    d.serverCommand = (dir / "strandmill").string();
    ASSERT_EQ(com::registerScript(com::classScript(d)), 0u);
    writerClass = std::make_unique<com::ClassObjectRegistration>(
        d.clsid, [this] { return std::make_shared<RecordingWriter>(record); },
        com::ClassScope::inProcess);
  }

  // Marks a fragment from `begin` to `end` seconds of medium `title`.
  void mark(const std::string& title, double begin, double end) {
    window.title = window.shortFile = title;
    window.path = "/media/" + title + ".avi";
    window.paused = false;
    window.position = begin;
    road->marking().Command1_Click();
    window.position = end;
    road->marking().Command2_Click();
  }

  // The calls of the job that began with `first`, up to the next job (which asks its writer's
  // id first).
  std::vector<std::string> job(const std::string& first) {
    std::vector<std::string> result;
    for (const std::string& c : callsFrom(first)) {
      if (!result.empty() && (c == "GetID" || c.rfind("action=", 0) == 0)) {
        break;
      }
      result.push_back(c);
    }
    return result;
  }

  std::vector<std::string> callsFrom(const std::string& first) {
    std::vector<std::string> result;
    bool on = false;
    for (const std::string& c : record.calls) {
      on = on || c == first;
      if (on) {
        result.push_back(c);
      }
    }
    return result;
  }

  test::FakeControlWindow window;
  std::unique_ptr<EditingRoad> road;
  WriterRecord record;
  std::unique_ptr<com::ClassObjectRegistration> writerClass;
};

TEST_F(JobDispatcherTest, VideoJobHidesTheWindowsSendsTheSelectedFragmentAndEndsTheWriter) {
  serveWriter();
  mark("first", 10, 20);
  mark("second", 65, 90);
  clickRow(form().List1, 0);
  std::ofstream(dir / "flag.txt") << "1";
  struct During {
    bool control, video, wizard, restore, tray;
  } during{};
  record.duringRip = [&] {
    during = {window.controlVisible, window.videoVisible, form().Visible(), window.restoreAllowed,
              window.trayMenu};
  };
  window.log.clear();
  press(form().Command1);
  road->Timer1_Timer();

  const std::string folder = dir.path().string();
  EXPECT_EQ(record.calls, (std::vector<std::string>{
                              "GetID", "action=3", "percentX=0", "percentY=0",
                              "InsertBitmapPath=", "StatusFilePath=" + folder + "/status.txt",
                              "FlagFilePath=" + folder + "/flag.txt", "FilePath=/media/first.avi",
                              "PosBegin=10", "PosEnd=20", "dxRip"}));
  EXPECT_FALSE(during.control);
  EXPECT_FALSE(during.video);
  EXPECT_FALSE(during.wizard);
  EXPECT_FALSE(during.restore);
  EXPECT_FALSE(during.tray);
  EXPECT_EQ(window.log,
            (std::vector<std::string>{"hide Form4", "hide Form1", "show Form4", "show Form1"}));
  EXPECT_TRUE(form().Visible());
  EXPECT_TRUE(window.restoreAllowed);
  EXPECT_TRUE(window.trayMenu);
  EXPECT_FALSE(std::filesystem::exists(dir / "flag.txt"));
  EXPECT_TRUE(window.warnings.empty());
  ASSERT_EQ(record.processes.size(), 1u);
  EXPECT_EQ(record.processes[0]->wait(30s), 0u) << "terminated by the id GetID gave";
  EXPECT_EQ(record.processes[0]->exitCode(), 0);
  EXPECT_EQ(road->dispatcher().writer_pid(), record.processes[0]->id());
  EXPECT_NE(road->dispatcher().media_writer(), nullptr);
}

TEST_F(JobDispatcherTest, JoinPushesEveryFragmentInListOrderWithTheLogo) {
  {
    RecordFile options(dir / "options.cfg", RecordFile::kOptionsLength);
    options.write(opt_insert_bool, "1");
    options.write(opt_insert_bitmap_path, std::string("/logos/mark.bmp") + std::string(5, '\0'));
    options.write(opt_insert_x, "250");
    options.write(opt_insert_y, "1000");
  }
  serveWriter();
  mark("a", 1, 2);
  mark("b", 40000, 40010);  // past 16 bits
  mark("c", 5, 6);
  press(form().Command7);
  road->Timer1_Timer();
  EXPECT_TRUE(window.insertBool);
  EXPECT_EQ(
      record.calls,
      (std::vector<std::string>{
          "GetID", "action=4", "percentX=250", "percentY=1000", "InsertBitmapPath=/logos/mark.bmp",
          "FilePath=/media/a.avi", "PosBegin=1", "PosEnd=2", "dxPushFile", "FilePath=/media/b.avi",
          "PosBegin=40000", "PosEnd=40010", "dxPushFile", "FilePath=/media/c.avi", "PosBegin=5",
          "PosEnd=6", "dxPushFile", "dxRip"}));
}

TEST_F(JobDispatcherTest, RequestsOfOneTickRunInPollOrderEachWithItsOwnWriter) {
  serveWriter();
  mark("a", 60, 90);
  Form3& w = form();
  press(w.Check1);  // the logo is on: join audio and audio still carry none
  for (forms::CommandButton* b : w.jobButtons()) {
    press(*b);
  }
  road->Timer1_Timer();
  std::vector<std::string> actions;
  for (const std::string& c : record.calls) {
    if (c.rfind("action=", 0) == 0) {
      actions.push_back(c);
    }
  }
  EXPECT_EQ(actions, (std::vector<std::string>{"action=6", "action=5", "action=4", "action=3",
                                               "action=2", "action=1"}));
  ASSERT_EQ(record.processes.size(), 6u);
  for (auto& p : record.processes) {
    EXPECT_EQ(p->wait(30s), 0u);
  }
  const std::string status = "StatusFilePath=" + dir.path().string() + "/status.txt";
  const std::string flag = "FlagFilePath=" + dir.path().string() + "/flag.txt";
  // Join audio: no logo whatever the wizard says.
  EXPECT_EQ(job("action=5"),
            (std::vector<std::string>{"action=5", "percentX=0", "percentY=0",
                                      "InsertBitmapPath=", "FilePath=/media/a.avi", "PosBegin=60",
                                      "PosEnd=90", "dxPushFile", "dxRip"}));
  // Audio: no logo properties at all.
  EXPECT_EQ(job("action=2"),
            (std::vector<std::string>{"action=2", status, flag, "FilePath=/media/a.avi",
                                      "PosBegin=60", "PosEnd=90", "dxRip"}));
  // Image: the end as both begin and end.
  EXPECT_EQ(job("action=1"),
            (std::vector<std::string>{"action=1", status, flag, "FilePath=/media/a.avi",
                                      "PosBegin=90", "PosEnd=90", "dxRip"}));
  // Each request was read once.
  record.calls.clear();
  road->Timer1_Timer();
  EXPECT_TRUE(record.calls.empty());
}

TEST_F(JobDispatcherTest, ATickDuringAJobStartsNoJobInsideIt) {
  serveWriter();
  mark("a", 60, 90);
  // While the video job's writer runs, the user asks for an image and a timer tick arrives
  // (a message box or a nested wait can let one through).
  record.duringRip = [&] {
    record.duringRip = nullptr;
    press(form().Command3);
    road->Timer1_Timer();
  };
  press(form().Command1);
  road->Timer1_Timer();
  EXPECT_EQ(callsFrom("dxRip"), (std::vector<std::string>{
                                    "dxRip", "GetID", "action=1",
                                    "StatusFilePath=" + dir.path().string() + "/status.txt",
                                    "FlagFilePath=" + dir.path().string() + "/flag.txt",
                                    "FilePath=/media/a.avi", "PosBegin=90", "PosEnd=90", "dxRip"}))
      << "the image job runs after the video job, in the same tick";
}

TEST_F(JobDispatcherTest, NoPollingBeforeTheFirstFragment) {
  serveWriter();
  host->variables().go_smjs_video = true;
  road->Timer1_Timer();
  EXPECT_TRUE(record.calls.empty());
  EXPECT_TRUE(host->variables().go_smjs_video) << "the request waits, unread";
}

TEST_F(JobDispatcherTest, EmptyListJoinStillRips) {
  serveWriter();
  mark("a", 1, 2);
  press(form().Command6);  // "Clear all"
  road->Timer1_Timer();
  EXPECT_EQ(road->fragment_count(), 0);
  host->variables().go_smjs_joinvideo = true;
  road->Timer1_Timer();
  EXPECT_EQ(record.calls, (std::vector<std::string>{"GetID", "action=4", "percentX=0", "percentY=0",
                                                    "InsertBitmapPath=", "dxRip"}));
}

TEST_F(JobDispatcherTest, ASelectedRowBeyondTheListSkipsTheJob) {
  serveWriter();
  mark("a", 1, 2);
  host->variables().SelectedItem = 3;
  host->variables().go_smjs_video = true;
  window.log.clear();
  road->Timer1_Timer();
  EXPECT_TRUE(record.calls.empty());
  EXPECT_TRUE(window.log.empty()) << "the windows never hid";
  EXPECT_TRUE(window.controlVisible);
}

TEST_F(JobDispatcherTest, AWriterThatCannotBeCreatedLeavesThePlayerVisible) {
  // No writer class is registered in this test's registry.
  mark("a", 1, 2);
  press(form().Command1);
  road->Timer1_Timer();
  EXPECT_TRUE(window.playerBack()) << "windows shown, tray and restore allowed";
  EXPECT_TRUE(form().Visible());
  ASSERT_EQ(window.warnings.size(), 1u);
  EXPECT_NE(window.warnings[0].find("could not be started"), std::string::npos);
}

TEST_F(JobDispatcherTest, AWriterThatFailsStillEndsAndBringsTheWindowsBack) {
  serveWriter();
  record.ripResult = com::kServerDied;
  mark("a", 1, 2);
  press(form().Command2);
  road->Timer1_Timer();
  EXPECT_TRUE(window.controlVisible);
  EXPECT_TRUE(window.videoVisible);
  EXPECT_TRUE(form().Visible());
  ASSERT_EQ(window.warnings.size(), 1u);
  EXPECT_NE(window.warnings[0].find("stopped before"), std::string::npos);
  ASSERT_EQ(record.processes.size(), 1u);
  EXPECT_EQ(record.processes[0]->wait(30s), 0u);
}

TEST_F(JobDispatcherTest, RemovalsInTheWizardReachTheListWithinATick) {
  for (const char* t : {"f0", "f1", "f2", "f3"}) {
    mark(t, 1, 2);
  }
  Form3& w = form();
  clickRow(w.List1, 1);
  press(w.Command5);  // "Remove item" on row 2 of 4
  road->Timer1_Timer();
  std::vector<std::string> left;
  for (const Fragment& f : road->fragments().entries()) {
    left.push_back(f.FilmShortFile);
  }
  EXPECT_EQ(left, (std::vector<std::string>{"f0", "f2", "f3"}));
  EXPECT_FALSE(wizard->Get_update_media_files());
  // The next removal is accepted again, and "Clear all" empties the list.
  press(w.Command6);
  road->Timer1_Timer();
  EXPECT_EQ(road->fragment_count(), 0);
  EXPECT_FALSE(wizard->Get_update_media_files());
  // A following "End" adds fragment 0 again.
  mark("g", 3, 4);
  ASSERT_EQ(road->fragment_count(), 1);
  EXPECT_EQ(w.List1.ListCount(), 1);
}

TEST_F(JobDispatcherTest, ARemovalNamingNoFragmentStillClearsThePendingFlag) {
  for (const char* t : {"f0", "f1", "f2"}) {
    mark(t, 1, 2);
  }
  host->variables().RemoveItem = 5;
  host->variables().update_media_files = true;
  road->Timer1_Timer();
  EXPECT_EQ(road->fragment_count(), 3);
  EXPECT_FALSE(host->variables().update_media_files);
}

}  // namespace
}  // namespace kvn::player
