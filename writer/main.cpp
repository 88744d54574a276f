// Strandmill, the media writer: registers itself, or serves the SMJS object to the player.
#include "writer/server/server_run.h"

int main(int argc, char** argv) {
  return kvn::writer::strandmillMain(argc, argv);
}
