#pragma once
// The uninstaller's errors. Every error that reaches the entry point is an AppException whose
// kind tells which of the classes below it is, and so which message the entry point shows:
//   kind 0 WinException   - a system call failed: its last error code and a short message;
//   kind 1 FileException  - the setup log cannot be opened (code 2; already told to the user);
//   kind 3 ModelException - the application model was asked to open while an open ran.
// Kind 2 is not used. The classes carry plain values, are thrown and caught by value, and have
// no virtual operations.
#include <cstdint>
#include <new>
#include <string>

namespace kvn::uninstaller {

enum class AppExceptionKind : std::int32_t {
  Win = 0,
  File = 1,
  Model = 3,
};

struct AppException {
  AppExceptionKind kind;

 protected:
  explicit AppException(AppExceptionKind k) : kind(k) {}
};

struct WinException : AppException {
  WinException(std::int32_t errorCode, const char* text)
      : AppException(AppExceptionKind::Win), code(errorCode), message(text) {}
  std::int32_t code;
  const char* message;  // a constant text
};

struct FileException : AppException {
  FileException(std::string name, std::int32_t errorCode)
      : AppException(AppExceptionKind::File), fileName(std::move(name)), code(errorCode) {}
  std::string fileName;
  std::int32_t code;
};

struct ModelException : AppException {
  explicit ModelException(std::int32_t errorCode)
      : AppException(AppExceptionKind::Model), code(errorCode) {}
  std::string text;  // always empty
  std::int32_t code;
};

// What the out-of-memory handler raises: a WinException "Out of memory" that is also a
// std::bad_alloc, so that allocation failures keep the run-time library's contract while the
// entry point reports them like every other WinException.
struct OutOfMemoryException : std::bad_alloc, WinException {
  explicit OutOfMemoryException(std::int32_t errorCode)
      : WinException(errorCode, "Out of memory") {}
  const char* what() const noexcept override { return "Out of memory"; }
};

// The out-of-memory handler: raises OutOfMemoryException with the thread's last error code.
[[noreturn]] void OutOfMemory();
// Installs OutOfMemory as the process's new-handler (done once at the start of stage 2).
void InstallOutOfMemoryHandler();

// The text the entry point shows for an escaped exception, and whether a box is shown at all:
// "<message>, Error <code>" for a WinException, "Model Exception" for a ModelException,
// nothing for a FileException (the log reader has already told the user), "Unknown" for
// anything that is not an AppException. Call inside a catch block.
struct ExceptionReport {
  bool show = true;
  std::string text;
};
ExceptionReport DescribeCurrentException();

}  // namespace kvn::uninstaller
