#include "writer/jobs/job_messages.h"

#include <cstdio>

#include "writer/jobs/job_state.h"

namespace kvn::writer {

void reportFailure(const JobState& job, media::HResult code) {
  std::string text = media::errorText(code);
  if (text.size() > 160)
    text.resize(160);
  showJobMessage(job, text, "Korvane", MessageIcon::warning);
}

void showJobMessage(const JobState& job, const std::string& text, const std::string& caption,
                    MessageIcon icon) {
  if (JobDialogs* dialogs = jobDialogs()) {
    dialogs->showMessage(job.owner_window, text, caption, icon);
  } else {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  }
}

}  // namespace kvn::writer
