// The files a job writes: the output beside its final name, which takes that name only when the
// job completed (or, stopped by the user, only where the name is free), and the job's own
// temporary files, unique, private and gone with the job.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/system/files.h"
#include "tests/support/temp_dir.h"
#include "writer/jobs/output_file.h"
#include "writer/jobs/temporary_file.h"
#include "writer/jobs/tests/job_test_support.h"

namespace kvn::writer {
namespace {

enum class End { Commit, KeepPartial, KeepEmpty, Discard, Destroy };

TEST(OutputFile, TheFinalNameChangesOnlyAsTheOutcomeAllows) {
  struct Case {
    End end;
    bool older;            // a file of the final name was there before
    std::string expected;  // the final name's bytes afterwards ("" : no such file)
  };
  const Case cases[] = {
      {End::Commit, false, "new"},      {End::Commit, true, "new"},
      {End::KeepPartial, false, "new"}, {End::KeepPartial, true, "older"},
      {End::KeepEmpty, false, ""},      {End::KeepEmpty, true, "older"},
      {End::Discard, false, ""},        {End::Discard, true, "older"},
      {End::Destroy, false, ""},        {End::Destroy, true, "older"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.end)) + (c.older ? " over an older file" : ""));
    kvn::test::TempDir dir;
    const auto target = dir / "out.avi";
    if (c.older)
      kvn::test::writeFile(target, "older");
    {
      OutputFile output;
      ASSERT_EQ(output.reserve(target.string()), media::kOk);
      EXPECT_EQ(std::filesystem::path(output.temporaryPath()).parent_path(), dir.path());
      EXPECT_NE(output.temporaryPath(), target.string());
      if (c.end != End::KeepEmpty)
        kvn::test::writeFile(output.temporaryPath(), "new");
      if (c.end == End::Commit) {
        EXPECT_EQ(output.commit(), media::kOk);
      }
      if (c.end == End::KeepPartial || c.end == End::KeepEmpty)
        output.keepPartial();
      if (c.end == End::Discard)
        output.discard();
    }
    if (c.expected.empty()) {
      EXPECT_FALSE(std::filesystem::exists(target));
    } else {
      EXPECT_EQ(kvn::test::readFile(target), c.expected);
    }
    EXPECT_EQ(test::filesIn(dir.path()).size(), c.expected.empty() ? 0u : 1u) << "nothing else";
  }
}

TEST(OutputFile, AFinishedFileHasTheUsersPermissionsAndAMissingFolderIsTold) {
  kvn::test::TempDir dir;
  const mode_t mask = umask(027);
  OutputFile output;
  ASSERT_EQ(output.reserve((dir / "out.wav").string()), media::kOk);
  umask(mask);
  ASSERT_EQ(output.commit(), media::kOk);
  struct stat info {};
  ASSERT_EQ(stat((dir / "out.wav").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);

  OutputFile nowhere;
  EXPECT_EQ(nowhere.reserve((dir / "gone" / "out.wav").string()), media::kPathNotFound);
  EXPECT_EQ(nowhere.commit(), media::kFalse);
}

TEST(TemporaryFile, EveryJobHasItsOwnPrivateFileGoneWithTheJob) {
  kvn::test::writeFile(std::filesystem::path(system::temporaryFolder()) / "kwavitmp.avi",
                       "another user's file");
  std::string first, second;
  {
    TemporaryFile a, b;
    ASSERT_EQ(a.create("kwavitmp", ".avi"), media::kOk);
    ASSERT_EQ(b.create("kwavitmp", ".avi"), media::kOk);
    first = a.path();
    second = b.path();
    EXPECT_NE(first, second);
    EXPECT_EQ(std::filesystem::path(first).extension(), ".avi");
    struct stat info {};
    ASSERT_EQ(stat(first.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "only the user who runs the job can read it";
  }
  EXPECT_FALSE(std::filesystem::exists(first));
  EXPECT_FALSE(std::filesystem::exists(second));
  EXPECT_EQ(kvn::test::readFile(std::filesystem::path(system::temporaryFolder()) / "kwavitmp.avi"),
            "another user's file");
}

}  // namespace
}  // namespace kvn::writer
