#pragma once
// AviFileEngine: the writer's older engine behind the object's Rip. It copies the range PosBegin
// to PosEnd (seconds) of an AVI file into a new AVI file, the video recompressed with the codec
// chosen in the compression options dialog (shown through the job dialogs, owned by the wizard
// window they find) and thinned by Freq, the audio copied unchanged in chunks of 98000 samples;
// `action` 3 also draws the logo InsertBitmapPath into every fresh frame, `action` 2 writes
// every frame of the range over the frame bitmap file OutFilePath instead. Progress is shown as the
// caption "N % copied" of a window of class "ThunderRT6FormDC", found by the caption set last
// (first "0 % copied"). The job stops as soon as the file FlagFilePath exists. `ID` becomes 7 when
// the copy ends, is cancelled or is stopped by the flag file; a failing file operation ends the job
// with `ID` unchanged. Runs on the thread of the call (the writer's GUI thread).
#include <string>

#include "platform/windows/window_id.h"
#include "writer/server/job_runner.h"

namespace kvn::writer {

// Frame thinning: whether the frame that brings the counter to `counter` is taken fresh from
// the source; resets the counter at the end of each period.
bool takeFrameFresh(int Freq, int& counter);

class AviFileEngine {
 public:
  void Rip(SmjsJob& job);

 private:
  // Shows the percent when it differs from the percent shown last.
  void showPercent(int percent);
  void setProgressCaption(int percent);

  std::string rememberedCaption_;
  windows::WindowId progressWindow_;  // kept once found
  int shownPercent_ = 0;
};

}  // namespace kvn::writer
