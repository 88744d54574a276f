// Strandmill, the media writer: registers itself, or serves the SMJS object to the player.
#include "writer/dialogs/writer_job_dialogs.h"
#include "writer/jobs/smjs_job_runner.h"
#include "writer/server/server_run.h"

int main(int argc, char** argv) {
  kvn::writer::installSmjsJobRunner();
  kvn::writer::installWriterJobDialogs();
  return kvn::writer::strandmillMain(argc, argv);
}
