#pragma once
// A program folder of its own with the control window and the video window on a fake playback
// backend, for tests of the player's windows.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <QDeadlineTimer>
#include <QTimer>

#include "platform/com/dispatch.h"
#include "platform/forms/tray_icon.h"
#include "platform/forms/ui_script.h"
#include "platform/mediaplayer/tests/fake_backend.h"
#include "player/shell/form1.h"
#include "player/shell/form4.h"
#include "tests/support/temp_dir.h"

namespace kvn::player::test {

// Stands in for the wizard object: the windows only hold it.
class StubWizard : public com::Dispatch {
 public:
  com::HResult getIdOfName(const std::u16string&, com::DispId* id) override {
    *id = com::kUnknownDispId;
    return com::kUnknownName;
  }
  com::HResult invoke(com::DispId, com::DispatchKind, std::vector<com::Variant>&,
                      com::Variant*) override {
    return com::kMemberNotFound;
  }
};

// A window sent out of sight by the player: hidden where the desktop has a tray to bring it
// back from, else shown minimised. And one brought back: shown in its normal state.
inline bool sentAway(const forms::Form& window) {
  return forms::TrayIcon::available()
             ? !window.Visible()
             : window.Visible() && window.WindowState() == forms::vbMinimized;
}
inline bool broughtBack(const forms::Form& window) {
  return window.Visible() && window.WindowState() == forms::vbNormal;
}

struct PlayerWindows {
  kvn::test::TempDir folder{"kvn-player"};
  mediaplayer::FakeBackend* fake = nullptr;
  std::unique_ptr<Form1> form1;
  std::unique_ptr<Form4> form4;
  int unloads = 0;

  explicit PlayerWindows(std::unique_ptr<mediaplayer::PlaybackBackend> backend = nullptr) {
    forms::uiScript().clear();
    if (!backend) {
      auto fakeBackend = std::make_unique<mediaplayer::FakeBackend>();
      fake = fakeBackend.get();
      backend = std::move(fakeBackend);
    }
    form1 = std::make_unique<Form1>(std::move(backend));
  }
  ~PlayerWindows() {
    forms::uiScript().clear();
    form4.reset();
    form1.reset();
  }

  // A medium the fake backend can open, as a real file in the program folder.
  std::string addMedium(const std::string& name, double seconds = 3.0) {
    const auto path = folder / name;
    kvn::test::writeFile(path, "medium");
    mediaplayer::MediumInfo info;
    info.duration = seconds;
    info.width = 320;
    info.height = 240;
    info.frameRate = 25;
    fake->addMedium(path.string(), info);
    return path.string();
  }

  // The open-file dialog's next answer: a file of the program folder, or cancel.
  void answerOpenWith(const std::string& name) {
    forms::uiScript().push({"open-file", {folder.path().string(), name}});
  }
  void answerOpenCancel() { forms::uiScript().push({"open-file", {"cancel"}}); }

  void copyBuiltSkins();

  // Creates the control window for this command line and loads it; `adjust` may change the
  // window's setup first (its clock, its options-dialog hook).
  bool load(const std::string& commandLine = "",
            const std::function<void(Form4Setup&)>& adjust = {}) {
    Form4Setup setup;
    setup.programFolder = folder.path();
    setup.commandLine = commandLine;
    setup.createWizard = [] { return std::make_shared<StubWizard>(); };
    setup.unloaded = [this] { ++unloads; };
    if (adjust) {
      adjust(setup);
    }
    form4 = std::make_unique<Form4>(*form1, setup);
    form1->setControlWindow(form4.get());
    return form4->load();
  }

  std::filesystem::path options() const { return folder / "options.cfg"; }
};

// Acts once on the form of this name as soon as it runs its modal loop, polling from the event
// loop in which the caller waits (a modal Show). A form still open a generous while after the act
// has returned is unloaded, so that a test of an act that should close it ends; outlivedTheAct()
// says so.
class OnceShownModal {
 public:
  OnceShownModal(std::string name, std::function<void(forms::Form&)> act);
  bool acted() const { return acted_; }
  bool outlivedTheAct() const { return outlived_; }

 private:
  std::string name_;
  std::function<void(forms::Form&)> act_;
  QTimer poll_;
  bool acted_ = false;
  bool acting_ = false;
  bool outlived_ = false;
  QDeadlineTimer afterAct_;
};

// Saves a form's picture as a PNG in the build's test-pictures folder and returns its path.
std::filesystem::path savePicture(const forms::Form& form, const std::string& name);

}  // namespace kvn::player::test
