#pragma once
// Helpers of the job tests: dialogs answered by the test (the step sequence fills the step state
// as the user's choices would; the progress dialog runs the graph to its end; the owner and the
// message boxes are the writer's own), the rows of the compressors by name, and the object's
// properties for a job.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/media/guid.h"
#include "writer/dialogs/writer_job_dialogs.h"
#include "writer/server/job_runner.h"

namespace kvn::writer::test {

class ScriptedJobDialogs : public WriterJobDialogs {
 public:
  // Answers a step sequence; the default accepts with the state as it is.
  std::function<bool(SmjsAction, StepState&)> steps;
  std::vector<SmjsAction> stepsShown;
  std::vector<ProgressRun> progressShown;
  // Whether the progress dialog lets the graph end (false: the user stops it at once).
  bool letGraphEnd = true;

  bool runSteps(SmjsAction action, StepState& state, DialogOwner owner) override;
  bool runProgress(const ProgressRun& run) override;
};

// Installs new scripted dialogs (owned by the process's seam) and answers the next message
// boxes with OK, so a box never waits for a user.
ScriptedJobDialogs& installScriptedDialogs();

// Format row of audio compressor `row` with that rate and channels (first match); -1 none.
int audioFormatRow(int row, int rate, int channels);

// Accepting answers that name the output `folder`/`name`, as a first-step dialog does.
void acceptWithName(SmjsAction action, StepState& state, const std::string& folder,
                    const std::string& name);

// The object's properties of a job.
SmjsJob makeJob(int action, const std::string& path = "", int begin = 0, int end = 0);

// Runs dxRip for the object's properties.
void runDxRip(const SmjsJob& job);

// Message boxes shown so far as "caption|text" rows.
std::vector<std::string> messageBoxes();

// While it lives, no file this process writes may grow past `bytes`: a write beyond fails as it
// would on a full disk (EFBIG), without a signal.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(long bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  long previous_ = -1;
};

// The names of the files in `folder`, sorted.
std::vector<std::string> filesIn(const std::filesystem::path& folder);

// Expects `output` to be an MP3 file of 44.1 kHz stereo that decodes to `seconds` of sound.
void expectMp3Lasting(const std::filesystem::path& output, double seconds);

}  // namespace kvn::writer::test
