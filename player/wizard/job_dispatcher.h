#pragma once
// JobDispatcher: the first half of the control window's 100 ms tick. It applies a removal made
// in the wizard window to the fragment list, then (once a fragment has been handed over) reads
// the wizard's six one-shot requests in the order mix, join audio, join video, video, audio,
// image, running each requested job to its end before reading the next.
//
// A job hides the control window, the video window and the wizard window, creates a fresh
// media writer object ("Strandmill.SMJS", which starts the writer process), sets its properties
// (action, the logo, the status and flag files, the fragment or every fragment with one
// dxPushFile each), calls dxRip, asks GetID and terminates that process, then shows the windows
// again, deletes flag.txt after a single-fragment job and shows the wizard window (init).
//
// A writer that cannot be created, or that fails or dies during the job, still brings every
// window back and is reported in a message; its process is ended when its id is known. A
// single-fragment job whose selected row names no fragment is skipped.
#include <string>

#include "platform/com/dispatch.h"
#include "player/wizard/control_window_side.h"
#include "player/wizard/fragment.h"
#include "player/wizard/wizard_client.h"

namespace kvn::player {

class JobDispatcher {
 public:
  // The media writer's class name.
  static constexpr const char* kWriterProgId = "Strandmill.SMJS";

  JobDispatcher(ControlWindowSide& window, WizardClient& wizard, FragmentList& fragments)
      : window_(window), wizard_(wizard), fragments_(fragments) {}

  // The removal step (every tick).
  void removalStep();
  // The job step (the caller runs it only while go_smjs is True).
  void jobStep();

  // The writer object of the last job, kept until the next job replaces it (dropped at once when
  // its process could not be ended), and its process id.
  const com::DispatchPtr& media_writer() const { return media_writer_; }
  long writer_pid() const { return writer_pid_; }

 private:
  enum class Logo { fromWizard, none, notSet };
  struct Job {
    int action;
    bool allFragments;
    Logo logo;
    bool imageRange;  // the fragment's end is sent as its begin too
    bool hideStatus;  // hide_status after the job
  };

  void run(const Job& job);
  // Fills the writer and runs dxRip; false with `failure` set when a call failed.
  bool drive(com::Dispatch& writer, const Job& job, int selected, std::string* failure);
  void endWriterProcess(com::Dispatch& writer);

  ControlWindowSide& window_;
  WizardClient& wizard_;
  FragmentList& fragments_;
  com::DispatchPtr media_writer_;
  long writer_pid_ = 0;
};

}  // namespace kvn::player
