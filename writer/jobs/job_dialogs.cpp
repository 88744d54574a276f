#include "writer/jobs/job_dialogs.h"

namespace kvn::writer {

namespace {
std::unique_ptr<JobDialogs>& installedDialogs() {
  static std::unique_ptr<JobDialogs> dialogs;
  return dialogs;
}
}  // namespace

void setJobDialogs(std::unique_ptr<JobDialogs> dialogs) {
  installedDialogs() = std::move(dialogs);
}

JobDialogs* jobDialogs() {
  return installedDialogs().get();
}

}  // namespace kvn::writer
