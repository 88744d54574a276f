#include "writer/server/job_runner.h"

namespace kvn::writer {

namespace {
std::unique_ptr<JobRunner>& installedRunner() {
  static std::unique_ptr<JobRunner> runner;
  return runner;
}
}  // namespace

void setJobRunner(std::unique_ptr<JobRunner> runner) {
  installedRunner() = std::move(runner);
}

JobRunner* jobRunner() {
  return installedRunner().get();
}

}  // namespace kvn::writer
