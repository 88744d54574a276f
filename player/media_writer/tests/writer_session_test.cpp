// WriterSession against a recording writer object served in this process under the writer's
// class name; its GetID names a child process that stands in for the writer process.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "interfaces/smjs.h"
#include "platform/com/activation.h"
#include "platform/com/class_registration.h"
#include "platform/com/member_table.h"
#include "platform/system/process.h"
#include "player/media_writer/writer_session.h"

namespace kvn::player {
namespace {

using namespace std::chrono_literals;
namespace smjs = kvn::interfaces::smjs;

struct WriterRecord {
  std::vector<std::string> calls;
  std::shared_ptr<system::Process> process;
  bool namesThisProcess = false;
  int alive = 0;  // writer objects not yet let go
};

class RecordingWriter : public com::TableDispatch {
 public:
  explicit RecordingWriter(WriterRecord& record)
      : com::TableDispatch(smjs::kMembers), record_(record) {
    ++record_.alive;
  }
  ~RecordingWriter() override { --record_.alive; }

 protected:
  com::HResult invokeMember(const com::Member& member, com::DispatchKind kind,
                            std::vector<com::Variant>& args, com::Variant*) override {
    const std::string name(member.name);
    if (kind == com::DispatchKind::propertyPut) {
      record_.calls.push_back(name + "=" + args[0].toUtf8().value_or("?"));
      return com::kOk;
    }
    record_.calls.push_back(name);
    if (member.id == smjs::GetID) {
      args[0] = com::Variant::fromInt32(record_.namesThisProcess ? system::currentProcessId()
                                                                 : record_.process->id());
    }
    return com::kOk;
  }

 private:
  WriterRecord& record_;
};

class WriterSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    record.process = std::make_shared<system::Process>();
    ASSERT_EQ(system::startProcess(std::vector<std::string>{"sleep", "120"}, system::StartOptions{},
                                   *record.process),
              system::kErrorSuccess);
    com::ClassDescription d;
    d.clsid = com::Guid::fromText(smjs::kClsid);
    d.description = std::string(smjs::kClassDescription);
    d.progId = std::string(smjs::kProgId);
    d.serverCommand = "/nonexistent/strandmill";
    ASSERT_EQ(com::registerScript(com::classScript(d)), 0u);
    writerClass = std::make_unique<com::ClassObjectRegistration>(
        d.clsid, [this] { return std::make_shared<RecordingWriter>(record); },
        com::ClassScope::inProcess);
  }
  void TearDown() override {
    writerClass.reset();
    if (!record.process->hasEnded()) {
      record.process->terminate(0);
    }
  }

  WriterRecord record;
  std::unique_ptr<com::ClassObjectRegistration> writerClass;
};

using Handle = WriterSession::ProcessHandle;
using Object = WriterSession::ObjectAfterEnd;

TEST_F(WriterSessionTest, EndsTheProcessByItsIdOnceAndMakesNoCallAfterwards) {
  WriterSession session(Handle::notInheritable, Object::kept);
  ASSERT_TRUE(session.create());
  EXPECT_TRUE(session.put(smjs::Ext, std::string(".avi")));
  EXPECT_TRUE(session.call(smjs::RegisterExt));
  EXPECT_EQ(session.end(), record.process->id());
  EXPECT_EQ(record.process->wait(30s), 0u) << "terminated by the id GetID gave";
  EXPECT_EQ(record.process->exitCode(), 0);

  EXPECT_FALSE(session.put(smjs::Ext, std::string(".mp3")));
  EXPECT_FALSE(session.call(smjs::RestoreExt));
  EXPECT_EQ(session.end(), 0) << "a second end does nothing";
  EXPECT_EQ(record.calls, (std::vector<std::string>{"Ext=.avi", "RegisterExt", "GetID"}));
  EXPECT_NE(session.object(), nullptr) << "kept until the next create";
  EXPECT_EQ(session.writerPid(), record.process->id());

  ASSERT_TRUE(session.create());
  EXPECT_EQ(record.alive, 1) << "the object of before is let go";
  EXPECT_EQ(session.writerPid(), 0);
}

TEST_F(WriterSessionTest, AnIdAskedFirstIsNotAskedAgainAtTheEnd) {
  WriterSession session(Handle::notInheritable, Object::kept);
  ASSERT_TRUE(session.create());
  EXPECT_EQ(session.askId(), record.process->id());
  EXPECT_TRUE(session.call(smjs::dxRip));
  session.end();
  EXPECT_EQ(record.calls, (std::vector<std::string>{"GetID", "dxRip"}));
  EXPECT_EQ(record.process->wait(30s), 0u);
}

TEST_F(WriterSessionTest, AReleasingSessionLetsTheObjectGoOnceTheProcessIsEnded) {
  WriterSession session(Handle::inheritable, Object::released);
  ASSERT_TRUE(session.create());
  EXPECT_EQ(record.alive, 1);
  session.end();
  EXPECT_EQ(record.process->wait(30s), 0u);
  EXPECT_EQ(session.object(), nullptr);
  EXPECT_EQ(record.alive, 0);
  EXPECT_EQ(session.writerPid(), record.process->id());
}

TEST_F(WriterSessionTest, AnIdThatNamesThisProcessEndsNothingAndLetsTheObjectGo) {
  record.namesThisProcess = true;
  WriterSession session(Handle::inheritable, Object::kept);
  ASSERT_TRUE(session.create());
  EXPECT_EQ(session.end(), 0);
  EXPECT_EQ(session.object(), nullptr);
  EXPECT_EQ(record.alive, 0);
  EXPECT_FALSE(record.process->hasEnded());
}

TEST_F(WriterSessionTest, ASessionNeverEndedEndsItsWriterWhenDestroyed) {
  {
    WriterSession session(Handle::inheritable, Object::kept);
    ASSERT_TRUE(session.create());
  }
  EXPECT_EQ(record.process->wait(30s), 0u);
  EXPECT_EQ(record.calls, (std::vector<std::string>{"GetID"}));
}

TEST(WriterSessionWithoutWriterTest, AMissingClassCreatesNothingAndEndsNothing) {
  WriterSession session(Handle::inheritable, Object::kept);
  EXPECT_FALSE(session.create());
  EXPECT_FALSE(session.created());
  EXPECT_FALSE(session.call(smjs::RegisterStartup));
  EXPECT_EQ(session.end(), 0);
}

}  // namespace
}  // namespace kvn::player
