#pragma once
// JobDispatcher: the first half of the control window's 100 ms tick. It applies a removal made
// in the wizard window to the fragment list, then (once a fragment has been handed over) reads
// the wizard's six one-shot requests in the order mix, join audio, join video, video, audio,
// image, running each requested job to its end before reading the next.
//
// A job hides the control window, the video window and the wizard window, creates a fresh
// media writer object (which starts the writer process), asks its process id (GetID) at once, sets
// its properties (action, the logo, the status and flag files, the fragment or every fragment with
// one dxPushFile each), calls dxRip, terminates the writer's process by that id, then shows the
// windows again, deletes flag.txt after a single-fragment job and shows the wizard window (init).
//
// A writer that cannot be created, or that fails or dies during the job, still brings every
// window back and is reported in a message; its process is ended when its id is known. A
// single-fragment job whose selected row names no fragment is skipped.
//
// While dxRip (or the warning after a failed job) waits, the window layer goes on serving
// messages from other processes, so the player may be told to quit in the middle of a job. The
// control window then calls abandonJob(): the writer's process is ended at once, the windows
// are hidden and the warning is closed; run() returns without touching any window, and no
// further request of the tick is read. The caller unloads its windows once jobStep returned.
#include <string>

#include "interfaces/smjs.h"
#include "platform/com/dispatch.h"
#include "player/media_writer/writer_session.h"
#include "player/wizard/control_window_side.h"
#include "player/wizard/fragment.h"
#include "player/wizard/wizard_client.h"

namespace kvn::player {

class JobDispatcher {
 public:
  JobDispatcher(ControlWindowSide& window, WizardClient& wizard, FragmentList& fragments)
      : window_(window), wizard_(wizard), fragments_(fragments) {}

  // The removal step (every tick).
  void removalStep();
  // The job step (the caller runs it only while go_smjs is True).
  void jobStep();

  // Whether a job runs now: from its first step to its end (its warning included).
  bool jobRunning() const { return running_; }
  // Gives up the job that runs (see above); nothing when none runs.
  void abandonJob();
  bool jobAbandoned() const { return abandoned_; }

  // The writer object of the last job, kept until the next job replaces it (dropped at once when
  // its process could not be ended), and its process id.
  const com::DispatchPtr& media_writer() const { return media_writer_.object(); }
  long writer_pid() const { return media_writer_.writerPid(); }

 private:
  enum class Logo { fromWizard, none, notSet };
  struct Job {
    interfaces::smjs::SmjsAction action;
    bool allFragments;
    Logo logo;
    bool imageRange;  // the fragment's end is sent as its begin too
    bool hideStatus;  // hide_status after the job
  };

  void run(const Job& job);
  // Fills the writer and runs dxRip; false with `failure` set when a call failed.
  bool drive(const Job& job, int selected, std::string* failure);

  ControlWindowSide& window_;
  WizardClient& wizard_;
  FragmentList& fragments_;
  // The process handle is not inherited; the object is kept until the next job.
  WriterSession media_writer_{WriterSession::ProcessHandle::notInheritable,
                              WriterSession::ObjectAfterEnd::kept};
  bool running_ = false;
  bool abandoned_ = false;
};

}  // namespace kvn::player
