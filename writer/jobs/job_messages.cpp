#include "writer/jobs/job_messages.h"

#include "platform/win32ui/message_numbers.h"
#include "platform/win32ui/shell.h"
#include "writer/jobs/job_state.h"

namespace kvn::writer {

void reportFailure(media::HResult code) {
  std::string text = media::errorText(code);
  if (text.size() > 160)
    text.resize(160);
  showJobMessage(text, "Korvane", win32ui::MB_OK | win32ui::MB_ICONWARNING);
}

void showJobMessage(const std::string& text, const std::string& caption, win32ui::UINT type) {
  win32ui::MessageBox(jobState().owner_window, text.c_str(), caption.c_str(), type);
}

}  // namespace kvn::writer
