// A helper client for the writer tests: creates a Strandmill.SMJS object, writes the writer's
// process id to the file named on its command line, and then waits until it is ended, holding
// the object.
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "interfaces/smjs.h"
#include "platform/com/activation.h"

int main(int argc, char** argv) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive the test that started it
  if (argc < 2)
    return 2;
  using namespace kvn::com;
  DispatchPtr writer;
  if (failed(createObject("Strandmill.SMJS", &writer)))
    return 3;
  std::vector<Variant> args{Variant::fromInt32(0)};
  if (failed(callMethod(*writer, kvn::interfaces::smjs::GetID, args)))
    return 4;
  std::ofstream(argv[1]) << args[0].toInt32().value_or(0);
  for (;;)
    pause();
}
