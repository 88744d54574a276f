#pragma once
// What the removal tests share: a progress target that records every report in order and
// answers the shared-file questions from a script, and a fixture that writes a setup log into
// an application folder of its own, opens the model on it and runs the whole removal on its
// thread, with the shared-file counts read and set in the test's registry store.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "tests/support/temp_dir.h"
#include "uninstaller/app/app_model.h"
#include "uninstaller/app/application.h"
#include "uninstaller/app/message_box.h"
#include "uninstaller/remove/progress_target.h"
#include "uninstaller/remove/remove_thread.h"
#include "uninstaller/remove/shared_files.h"
#include "uninstaller/remove/tests/drive_fixture.h"

namespace kvn::uninstaller::test {

using Events = std::vector<std::string>;

class RecordingTarget : public ProgressTarget {
 public:
  explicit RecordingTarget(std::vector<int> answers = {}) : answers_(std::move(answers)) {}
  void SetBarRange(int low, int high) override {
    Add("range " + std::to_string(low) + " " + std::to_string(high));
  }
  void StepBar() override { Add("step"); }
  void SetBarPosition(int position) override { Add("pos " + std::to_string(position)); }
  void SendCommand(int id, int high) override {
    Add("send " + std::to_string(id) + " " + std::to_string(high));
  }
  void PostCommand(int id) override { Add("post " + std::to_string(id)); }
  int AskSharedFile(const std::string& path) override {
    Add("ask " + path);
    std::lock_guard lock(mutex_);
    return asked_ < answers_.size() ? answers_[asked_++] : 0;
  }
  void Add(const std::string& event) {
    std::lock_guard lock(mutex_);
    events.push_back(event);
  }
  // How many questions were asked.
  std::size_t Questions() const {
    std::size_t questions = 0;
    for (const auto& event : events) {
      questions += event.rfind("ask ", 0) == 0;
    }
    return questions;
  }
  Events events;

 private:
  std::mutex mutex_;
  std::vector<int> answers_;
  std::size_t asked_ = 0;
};

// A file's shared-file count in the registry store, set as a REG_DWORD and read back (-1 when
// there is none that reads as a DWORD).
inline void SetCount(const std::string& path, std::uint32_t count) {
  kvn::registry::Key key;
  ASSERT_EQ(kvn::registry::openKey(kvn::registry::Root::LocalMachine, kSharedDllsKey, key), 0u);
  key.setDword(path, count);
}
inline std::int64_t Count(const std::string& path) {
  kvn::registry::Key key;
  std::uint32_t count = 0;
  if (kvn::registry::openKey(kvn::registry::Root::LocalMachine, kSharedDllsKey, key) != 0 ||
      key.getDword(path, count) != 0) {
    return -1;
  }
  return count;
}

// The texts the removal's leftover entries begin with.
inline constexpr const char* kRemovalTexts =
    "[COMMON]\r\nApplication_Name=Korvane\r\n"
    "1402=Folder not removed:\r\n1403=File not removed:\r\n";

class RemovalFixture : public DriveFixture {
 protected:
  void SetUp() override {
    DriveFixture::SetUp();
    setenv("KVN_REMOVE_PROBE_LOG", (state_ / "probe.log").c_str(), 1);
    SetAppFolder(app_.path().string() + "/");
    SetMessageBoxFunction([this](const std::string& text, const std::string& caption, BoxIcon) {
      boxes_.push_back(caption + ": " + text);
    });
  }
  void TearDown() override {
    SetMainModel(nullptr);
    SetMessageBoxFunction({});
    unsetenv("KVN_REMOVE_PROBE_LOG");
    DriveFixture::TearDown();
  }

  // Writes the log (the leftover texts, then `sections`), opens the model on it and runs the
  // whole removal to its end.
  Events Run(const std::string& sections, RecordingTarget& target,
             std::string programFile = KVN_REMOVE_PROBE) {
    kvn::test::writeFile(app_ / "Setup.log", kRemovalTexts + sections);
    model_.Open(app_.path().string());
    SetMainModel(&model_);
    RemoveThread::Options options;
    options.programFile = std::move(programFile);
    options.pause = [&target](std::chrono::milliseconds time) {
      target.Add("wait " + std::to_string(time.count()));
    };
    RemoveThread removal(&target, &model_, options);
    removal.Start();
    EXPECT_TRUE(removal.WaitForEnd(std::chrono::seconds(60)));
    EXPECT_TRUE(removal.Completed()) << removal.FailureReason();
    return target.events;
  }

  kvn::test::TempDir app_{"kvn-app"};
  AppModel model_;
  std::vector<std::string> boxes_;
};

}  // namespace kvn::uninstaller::test
