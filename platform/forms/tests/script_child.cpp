// A small program that shows a message box and a multi-select open-file dialog and prints the
// answers, one a line (the file answer with its NULs shown as '|'); the test that starts it
// answers both through a script file named by KORVANE_UI_SCRIPT.
#include <cstdio>

#include <QApplication>

#include "platform/forms/message_box.h"
#include "platform/forms/open_file_dialog.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  using namespace kvn::forms;
  const int answer = MsgBox("Overwrite the file?", vbYesNoCancel | vbQuestion, "Korvane");
  std::printf("message-box %d\n", answer);

  OpenFileRequest request;
  request.filters = {{"All Media Types", "*.*"}};
  request.title = "Korvane - Add file(s) to playlist...";
  request.multiSelect = true;
  request.maxFile = 10000;
  OpenFileResult result = GetOpenFileName(request);
  for (char& c : result.file) {
    if (c == '\0') {
      c = '|';
    }
  }
  std::printf("open-file %d %s\n", result.ok ? 1 : 0, result.file.c_str());
  return 0;
}
