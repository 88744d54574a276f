#pragma once
// Engine-private: what every thread of the engine does first. The window toolkit can leave the
// upper halves of the vector registers in use on the thread that starts the engine's threads,
// and a new thread inherits that state; on processors with 512-bit vectors every older SSE
// instruction (in libm, LAME and much of FFmpeg's C and SSE code) then runs many times slower
// until the registers' upper halves are cleared. Clearing them costs one instruction.
namespace kvn::media {

void beginEngineThread();

}  // namespace kvn::media
