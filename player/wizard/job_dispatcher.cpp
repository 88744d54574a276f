#include "player/wizard/job_dispatcher.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace kvn::player {

namespace smjs = kvn::interfaces::smjs;

namespace {

constexpr const char* kWriterNotStarted =
    "The media writer could not be started, so the job was not done.";
constexpr const char* kWriterFailed =
    "The media writer stopped before the job was finished. Its output may be incomplete.";

// The text before the first NUL character (the logo path is kept NUL-padded).
std::string beforeNul(const std::string& text) {
  return text.substr(0, text.find('\0'));
}

}  // namespace

void JobDispatcher::removalStep() {
  if (!wizard_.Get_update_media_files()) {
    return;
  }
  fragments_.applyRemoval(wizard_.Get_RemoveItem());
  wizard_.Set_update_media_files(false);
}

void JobDispatcher::jobStep() {
  using A = smjs::SmjsAction;
  // A request is read only while the player is not being closed by an abandoned job.
  const auto requested = [this](bool (WizardClient::*get)()) {
    return !abandoned_ && (wizard_.*get)();
  };
  if (requested(&WizardClient::Get_smjs_mix)) {
    run({A::smjs_mix, true, Logo::fromWizard, false, false});
  }
  if (requested(&WizardClient::Get_smjs_joinaudio)) {
    run({A::smjs_joinaudio, true, Logo::none, false, false});
  }
  if (requested(&WizardClient::Get_smjs_joinvideo)) {
    run({A::smjs_joinvideo, true, Logo::fromWizard, false, false});
  }
  if (requested(&WizardClient::Get_smjs_video)) {
    run({A::smjs_video, false, Logo::fromWizard, false, true});
  }
  if (requested(&WizardClient::Get_smjs_audio)) {
    run({A::smjs_audio, false, Logo::notSet, false, true});
  }
  if (requested(&WizardClient::Get_smjs_image)) {
    run({A::smjs_image, false, Logo::notSet, true, false});
  }
  if (!abandoned_) {
    window_.traymenu() = true;
  }
}

void JobDispatcher::run(const Job& job) {
  int selected = -1;
  if (!job.allFragments) {
    selected = wizard_.Get_SelectedItem();
    // A selected row that names no fragment has nothing to send: the job is skipped.
    if (!fragments_.contains(selected)) {
      return;
    }
  }

  running_ = true;
  window_.traymenu() = false;
  if (job.logo == Logo::fromWizard) {
    window_.InsertBOOL() = wizard_.Get_InsertBOOL();
  }
  window_.hideControlWindow();
  window_.hideVideoWindow();
  wizard_.hide();
  window_.restore_allowed() = false;

  std::string failure;
  if (!media_writer_.create()) {
    failure = kWriterNotStarted;
  } else {
    // The id is known before the job starts, so that a quit in the middle can end the writer.
    media_writer_.askId();
    if (!abandoned_) {
      drive(job, selected, &failure);
    }
    media_writer_.end();
  }

  if (!job.allFragments) {
    std::error_code ignored;
    std::filesystem::remove(window_.settingsFolder() / "flag.txt", ignored);
  }
  if (abandoned_) {
    running_ = false;
    return;  // the player is being closed: no window comes back
  }
  window_.showControlWindow();
  window_.showVideoWindow();
  wizard_.init();
  if (job.hideStatus) {
    wizard_.hide_status();
  }
  window_.restore_allowed() = true;
  if (!failure.empty()) {
    window_.showWarning(failure);
  }
  running_ = false;
}

void JobDispatcher::abandonJob() {
  if (!running_ || abandoned_) {
    return;
  }
  abandoned_ = true;
  if (media_writer_.writerPid() > 0) {
    media_writer_.end();  // else run() ends it as soon as it knows its id
  }
  window_.hideControlWindow();
  window_.hideVideoWindow();
  wizard_.hide();
  window_.closeWarning();
}

bool JobDispatcher::drive(const Job& job, int selected, std::string* failure) {
  bool ok = true;
  // A call made after the job was abandoned is not made at all.
  auto put = [&](com::DispId id, const com::Variant& value) {
    if (ok && (abandoned_ || !media_writer_.put(id, value))) {
      ok = false;
    }
  };
  auto method = [&](com::DispId id) {
    if (ok && (abandoned_ || !media_writer_.call(id))) {
      ok = false;
    }
  };

  put(smjs::action, com::Variant::fromInt32(static_cast<int32_t>(job.action)));
  if (job.logo == Logo::fromWizard && window_.InsertBOOL()) {
    put(smjs::percentX, com::Variant::fromInt32(wizard_.Get_InsertX()));
    put(smjs::percentY, com::Variant::fromInt32(wizard_.Get_InsertY()));
    put(smjs::InsertBitmapPath, com::Variant::fromUtf8(beforeNul(wizard_.Get_InsertBitmapFile())));
  } else if (job.logo != Logo::notSet) {
    put(smjs::percentX, com::Variant::fromInt32(0));
    put(smjs::percentY, com::Variant::fromInt32(0));
    put(smjs::InsertBitmapPath, com::Variant::fromUtf8(""));
  }

  if (job.allFragments) {
    for (const Fragment& fragment : fragments_.entries()) {
      put(smjs::FilePath, com::Variant::fromUtf8(fragment.FilePath));
      put(smjs::PosBegin, com::Variant::fromInt32(fragment.PosBegin));
      put(smjs::PosEnd, com::Variant::fromInt32(fragment.PosEnd));
      method(smjs::dxPushFile);
    }
  } else {
    const std::filesystem::path folder = window_.settingsFolder();
    put(smjs::StatusFilePath, com::Variant::fromUtf8((folder / "status.txt").string()));
    put(smjs::FlagFilePath, com::Variant::fromUtf8((folder / "flag.txt").string()));
    const Fragment& fragment = fragments_.at(selected);
    put(smjs::FilePath, com::Variant::fromUtf8(fragment.FilePath));
    put(smjs::PosBegin,
        com::Variant::fromInt32(job.imageRange ? fragment.PosEnd : fragment.PosBegin));
    put(smjs::PosEnd, com::Variant::fromInt32(fragment.PosEnd));
  }
  method(smjs::dxRip);
  if (!ok) {
    *failure = kWriterFailed;
  }
  return ok;
}

}  // namespace kvn::player
