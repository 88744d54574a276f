#pragma once
// The job's message boxes, owned by the job's `owner_window`: failures of media calls show the
// engine's text for the code (at most 160 characters), caption "Korvane", a warning icon; the
// runner's own warnings give their text, caption and style.
#include <string>

#include "platform/media/errors.h"
#include "platform/win32ui/types.h"

namespace kvn::writer {

void reportFailure(media::HResult code);
void showJobMessage(const std::string& text, const std::string& caption, win32ui::UINT type);

}  // namespace kvn::writer
