// The SMJS object in-process: every property by dispatch id, the string pairs, GetID, the
// fragment list, the job seam and the call log.
#include "writer/server/smjs.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include "interfaces/smjs.h"
#include "tests/support/private_desktop.h"
#include "tests/support/temp_dir.h"
#include "writer/server/fragment_list.h"
#include "writer/server/server_module.h"

namespace kvn::writer {
namespace {

namespace ids = kvn::interfaces::smjs;
using com::DispatchKind;
using com::Variant;

const ids::DispIds kStringProperties[] = {
    ids::FilePath,        ids::OutFilePath, ids::FlagFilePath,    ids::StatusFilePath,
    ids::RegisterExtPath, ids::Ext,         ids::InsertBitmapPath};
const ids::DispIds kNumberProperties[] = {ids::PosBegin, ids::PosEnd,   ids::ID,      ids::action,
                                          ids::Freq,     ids::percentX, ids::percentY};

TEST(SmjsObjectTest, EveryPropertyRoundTripsByDispatchId) {
  SMJS object(nullptr);
  int32_t n = -5;
  for (auto id : kNumberProperties) {
    Variant value;
    ASSERT_EQ(com::getProperty(object, id, &value), com::kOk) << id;
    EXPECT_EQ(value, Variant::fromInt32(0)) << "numbers start at 0";
    ASSERT_EQ(com::putProperty(object, id, Variant::fromInt32(n * 1000 + id)), com::kOk);
    n += 3;
  }
  for (auto id : kStringProperties) {
    Variant value;
    ASSERT_EQ(com::getProperty(object, id, &value), com::kOk) << id;
    EXPECT_EQ(value, Variant::fromString(u"")) << "a string never put reads empty";
    const std::u16string text = u"C:\\Видео\\片段 " + std::u16string(1, char16_t(u'A' + id));
    ASSERT_EQ(com::putProperty(object, id, Variant::fromString(text)), com::kOk);
  }
  n = -5;
  for (auto id : kNumberProperties) {
    Variant value;
    ASSERT_EQ(com::getProperty(object, id, &value), com::kOk);
    EXPECT_EQ(value, Variant::fromInt32(n * 1000 + id)) << id;
    n += 3;
  }
  for (auto id : kStringProperties) {
    Variant value;
    ASSERT_EQ(com::getProperty(object, id, &value), com::kOk);
    EXPECT_EQ(value.toUtf8(), "C:\\Видео\\片段 " + std::string(1, char('A' + id))) << id;
  }
  const SmjsJob job = object.job();
  EXPECT_EQ(job.FilePath, "C:\\Видео\\片段 B");
  EXPECT_EQ(job.InsertBitmapPath, "C:\\Видео\\片段 U");
  EXPECT_EQ(job.action, 4 * 1000 + ids::action);
}

TEST(SmjsObjectTest, PutKeepsItsOwnCopyAndTheLastValue) {
  SMJS object(nullptr);
  {
    std::u16string callers = u"first";
    ASSERT_EQ(com::putProperty(object, ids::FilePath, Variant::fromString(callers)), com::kOk);
    callers.assign(u"changed by the caller");
  }
  Variant value;
  com::getProperty(object, ids::FilePath, &value);
  EXPECT_EQ(value.toUtf8(), "first");
  com::putProperty(object, ids::FilePath, Variant::fromString(u"second"));
  com::getProperty(object, ids::FilePath, &value);
  EXPECT_EQ(value.toUtf8(), "second");
  // Late-bound callers may pass numbers as text and text as numbers.
  EXPECT_EQ(com::putProperty(object, ids::PosEnd, Variant::fromString(u"90")), com::kOk);
  EXPECT_EQ(object.job().PosEnd, 90);
  EXPECT_EQ(com::putProperty(object, ids::PosEnd, Variant::fromString(u"late")),
            com::kTypeMismatch);
  EXPECT_EQ(com::putProperty(object, ids::Ext, Variant::fromInt32(3)), com::kOk);
  EXPECT_EQ(object.job().PosEnd, 90);
}

TEST(SmjsObjectTest, SingleByteCopyIsCutToItsBufferOnAWholeCharacter) {
  SMJS object(nullptr);
  std::u16string longText(2998, u'a');
  longText += u"Жx";  // 'Ж' takes two bytes and would end at byte 3000
  com::putProperty(object, ids::OutFilePath, Variant::fromString(longText));
  EXPECT_EQ(object.job().OutFilePath, std::string(2998, 'a'));
  Variant value;
  com::getProperty(object, ids::OutFilePath, &value);
  EXPECT_EQ(value.stringValue(), longText) << "the get returns the whole value";
}

TEST(SmjsObjectTest, NamesResolveIgnoringCase) {
  SMJS object(nullptr);
  struct Case {
    const char* name;
    com::DispId id;
  };
  const Case cases[] = {
      {"filepath", ids::FilePath}, {"GETID", ids::GetID},           {"id", ids::ID},
      {"DxRip", ids::dxRip},       {"dxpushfile", ids::dxPushFile}, {"PERCENTY", ids::percentY}};
  for (const auto& c : cases) {
    com::DispId id = 0;
    EXPECT_EQ(com::getIdOfName(object, c.name, &id), com::kOk) << c.name;
    EXPECT_EQ(id, c.id) << c.name;
  }
  com::DispId id = 0;
  EXPECT_EQ(com::getIdOfName(object, "Rip2", &id), com::kUnknownName);
  for (com::DispId missing : {0, 21, 22, 25}) {
    Variant value;
    EXPECT_EQ(com::getProperty(object, missing, &value), com::kMemberNotFound) << missing;
  }
  std::vector<Variant> none;
  EXPECT_EQ(object.invoke(ids::dxRip, DispatchKind::propertyGet, none, nullptr),
            com::kMemberNotFound);
}

TEST(SmjsObjectTest, GetIdGivesThisProcessAndEveryMethodSucceeds) {
  SMJS object(nullptr);
  SMJS other(nullptr);
  for (SMJS* o : {&object, &object, &other}) {
    std::vector<Variant> args{Variant::fromInt32(0)};
    ASSERT_EQ(com::callMethod(*o, ids::GetID, args), com::kOk);
    EXPECT_EQ(args[0], Variant::fromInt32(static_cast<int32_t>(getpid())));
  }
  // With no job code installed and nothing set, every method still returns success.
  for (auto id : {ids::Rip, ids::dxRip, ids::RegisterExt, ids::RestoreExt, ids::RegisterStartup,
                  ids::RestoreStartup}) {
    EXPECT_EQ(com::callMethod(object, id), com::kOk) << id;
  }
}

TEST(SmjsObjectTest, ShellMethodsFailWhenTheDesktopCannotBeChanged) {
  test::PrivateDesktop desktop;
  test::writeFile(desktop.home() / "file", "");
  setenv("XDG_CONFIG_HOME", (desktop.home() / "file").c_str(), 1);
  SMJS object(nullptr);
  ASSERT_EQ(com::putProperty(object, ids::Ext, Variant::fromString(u".avi")), com::kOk);
  ASSERT_EQ(com::putProperty(object, ids::RegisterExtPath,
                             Variant::fromString(u"/opt/korvane/korvane %L")),
            com::kOk);
  EXPECT_EQ(com::callMethod(object, ids::RegisterExt), com::kFail);
  EXPECT_EQ(com::callMethod(object, ids::RegisterStartup), com::kFail);
  EXPECT_EQ(com::callMethod(object, ids::RestoreExt), com::kOk) << "nothing was registered";
}

TEST(SmjsObjectTest, ObjectsHoldTheServerWhileTheyLive) {
  ServerModule module(nullptr);
  {
    SMJS first(&module);
    SMJS second(&module);
    EXPECT_EQ(module.lockCount(), 2);
  }
  EXPECT_EQ(module.lockCount(), 0);
}

class RecordingRunner : public JobRunner {
 public:
  explicit RecordingRunner(std::vector<std::string>* seen) : seen_(seen) {}
  void dxRip(const SmjsJob& job) override {
    seen_->push_back("dxRip " + std::to_string(job.action) + " " + job.FilePath);
  }
  void Rip(SmjsJob& job) override {
    seen_->push_back("Rip " + job.OutFilePath);
    job.ID = 7;
  }
  void actionChosen(int32_t action) override {
    seen_->push_back("action " + std::to_string(action));
  }

 private:
  std::vector<std::string>* seen_;
};

TEST(SmjsObjectTest, JobMethodsGoToTheInstalledRunner) {
  std::vector<std::string> seen;
  setJobRunner(std::make_unique<RecordingRunner>(&seen));
  SMJS object(nullptr);
  com::putProperty(object, ids::action, Variant::fromInt32(3));
  com::putProperty(object, ids::FilePath, Variant::fromString(u"/media/clip.avi"));
  com::putProperty(object, ids::OutFilePath, Variant::fromString(u"/media/out.avi"));
  EXPECT_EQ(com::callMethod(object, ids::dxRip), com::kOk);
  EXPECT_EQ(com::callMethod(object, ids::Rip), com::kOk);
  setJobRunner(nullptr);
  // The action is told when it is set, so the runner can prepare that job's lists meanwhile.
  EXPECT_EQ(seen, (std::vector<std::string>{"action 3", "dxRip 3 /media/clip.avi",
                                            "Rip /media/out.avi"}));
  Variant id;
  com::getProperty(object, ids::ID, &id);
  EXPECT_EQ(id.toInt32(), 7) << "Rip's status word reaches the object";
}

TEST(FragmentListTest, PushesAppendAndAFullListReplacesItsLastEntry) {
  FragmentList list;
  for (int i = 0; i < 5000; ++i)
    list.push(u"f" + std::u16string(1, u'0' + i % 10), i, i + 1);
  EXPECT_EQ(list.count(), 5000u);
  list.push(u"late1", 1, 2);
  list.push(u"late2", 3, 4);
  EXPECT_EQ(list.count(), 5000u);
  EXPECT_EQ(list[4999].path, u"late2");
  EXPECT_EQ(list[4999].begin, 3.0);
  EXPECT_EQ(list[4998].path, u"f8");
  list.push(std::u16string(1500, u'p'), 0, 0);
  EXPECT_EQ(list[4999].path.size(), FragmentList::kPathLength);
}

TEST(FragmentListTest, DxPushFileAppendsTheObjectsFragmentToTheProcessList) {
  const size_t before = fragmentList().count();
  SMJS first(nullptr);
  com::putProperty(first, ids::FilePath, Variant::fromString(u"/v/один.avi"));
  com::putProperty(first, ids::PosBegin, Variant::fromInt32(60));
  com::putProperty(first, ids::PosEnd, Variant::fromInt32(90));
  EXPECT_EQ(com::callMethod(first, ids::dxPushFile), com::kOk);
  SMJS second(nullptr);  // a later object sees the same list
  com::putProperty(second, ids::FilePath, Variant::fromString(u"/v/two.avi"));
  com::callMethod(second, ids::dxPushFile);
  ASSERT_EQ(fragmentList().count(), before + 2);
  EXPECT_EQ(fragmentList()[before].path, u"/v/один.avi");
  EXPECT_EQ(fragmentList()[before].begin, 60.0);
  EXPECT_EQ(fragmentList()[before].end, 90.0);
  EXPECT_EQ(fragmentList()[before + 1].path, u"/v/two.avi");
  EXPECT_EQ(fragmentList()[before + 1].end, 0.0);
}

TEST(CallLogTest, TestModeRecordsPutsAndCalls) {
  kvn::test::TempDir dir;
  const auto log = dir / "calls.log";
  setenv("STRANDMILL_CALL_LOG", log.c_str(), 1);
  {
    SMJS object(nullptr);
    com::putProperty(object, ids::action, Variant::fromInt32(6));
    com::putProperty(object, ids::InsertBitmapPath, Variant::fromString(u"/logo/лого.bmp"));
    com::callMethod(object, ids::dxPushFile);
    std::vector<Variant> args{Variant::fromInt32(0)};
    com::callMethod(object, ids::GetID, args);
  }
  unsetenv("STRANDMILL_CALL_LOG");
  EXPECT_EQ(kvn::test::readFile(log),
            "put action 6\nput InsertBitmapPath /logo/лого.bmp\ncall dxPushFile\ncall GetID\n");
}

}  // namespace
}  // namespace kvn::writer
