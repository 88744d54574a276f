#pragma once
// The writer's program: scans its command line, registers or unregisters itself, or runs as the
// local server of SMJS: publishes the class object (usable by many clients), runs the Qt event
// loop of the application until the idle monitor asks it to quit, withdraws the class object,
// pauses one second and returns 0. Registration results become the exit code (0 success, 1 a
// registry failure).
namespace kvn::writer {

// argc/argv as main got them; creates the application object only when serving.
int strandmillMain(int argc, char** argv);

}  // namespace kvn::writer
