#pragma once
// Which window messages cross between processes, one rule for every window layer. Between
// processes a message's parameters name nothing of the receiver's (a pointer into the sender's
// memory, a handle of its tables), and some messages start what only the user should start:
// WM_NCLBUTTONDOWN starts a move or size loop that follows the pointer. So only the messages
// that one program sends another's windows pass, and they carry numbers only: WM_CLOSE (the
// close box) and WM_KEYUP (the player's hand-over key); a window also answers WM_GETTEXTLENGTH,
// a number. Text crosses as the window directory's captions (window_directory.h).
#include <cstdint>

namespace kvn::windows {

// Whether the message carries numbers only and may be sent or posted to another process's
// window as it is.
bool carriesNumbersOnly(uint32_t msg);
// Whether a window takes the message from another process (the filter of its registration).
bool takenFromOtherProcess(uint32_t msg);

}  // namespace kvn::windows
