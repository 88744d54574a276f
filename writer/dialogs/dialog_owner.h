#pragma once
// The job code's DialogOwner and the window it stands for, both ways: the dialogs alone look
// into an owner.
#include "platform/win32ui/types.h"
#include "writer/jobs/job_dialogs.h"

namespace kvn::writer {

inline win32ui::HWND ownerWindow(DialogOwner owner) {
  return static_cast<win32ui::HWND>(owner.window);
}

inline DialogOwner dialogOwnerOf(win32ui::HWND window) {
  return DialogOwner{window};
}

}  // namespace kvn::writer
