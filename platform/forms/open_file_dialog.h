#pragma once
// The open-file dialog, as the forms call it: filter pairs (name, patterns separated by ';'),
// a title, an initial folder, one file or several, and a result buffer of a given size in
// characters. The answer has the shape the forms parse:
//   - one file (no multi-select): the full path;
//   - multi-select, one file chosen: the full path, a NUL, and the empty piece's NUL;
//   - multi-select, several files: the folder, a NUL, then each name followed by a NUL, and the
//     empty piece's NUL.
// A result that does not fit the buffer (all its characters and NULs included, plus the final
// NUL of a one-file answer) fails like a cancelled dialog. FileTitle is the chosen (first) file's
// name with its extension. Scripted answers (ui_script.h) fill in and accept the dialog.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace kvn::forms {

class Form;

struct OpenFileRequest {
  const Form* owner = nullptr;
  std::vector<std::pair<std::string, std::string>> filters;  // name, "*.avi;*.mpg"
  int filterIndex = 1;                                       // 1-based, as the forms count
  std::string title;
  std::string initialFolder;  // empty: the dialog's own choice
  bool multiSelect = false;
  bool fileMustExist = false;
  size_t maxFile = 260;  // the result buffer in characters, the final NUL included
};

struct OpenFileResult {
  bool ok = false;  // false: cancelled, or the result did not fit
  std::string file;
  std::string fileTitle;
  int filterIndex = 1;
};

OpenFileResult GetOpenFileName(const OpenFileRequest& request);

// The full paths of a multi-select answer (also of a one-file answer).
std::vector<std::string> openFilePaths(const std::string& file);

}  // namespace kvn::forms
