#pragma once
// The job's message boxes, shown through the job dialogs and owned by the job's `owner_window`:
// failures of media calls show the engine's text for the code (at most 160 characters), caption
// "Korvane", a warning icon; the runner's own warnings give their text, caption and icon.
#include <string>

#include "platform/media/errors.h"
#include "writer/jobs/job_dialogs.h"

namespace kvn::writer {

struct JobState;

void reportFailure(const JobState& job, media::HResult code);
void showJobMessage(const JobState& job, const std::string& text, const std::string& caption,
                    MessageIcon icon);

}  // namespace kvn::writer
