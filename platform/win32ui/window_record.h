#pragma once
// Inside the window layer: what a window handle names. Not for use outside platform/win32ui.
//
// Records live in a process-wide table keyed by handle. They are made, changed and destroyed on
// the GUI thread only; other threads only ask whether a handle is in the table.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32ui/resources.h"
#include "platform/win32ui/types.h"
#include "platform/windows/window_directory.h"

namespace kvn::win32ui::detail {

struct WindowRecord;

// A predefined control's behaviour: its messages, its text and its Qt widget.
class Control {
 public:
  virtual ~Control() = default;
  virtual QWidget* widget() = 0;
  // The answer to a control message; nothing for messages the control leaves to the default.
  virtual std::optional<LRESULT> handle(UINT msg, WPARAM wParam, LPARAM lParam) = 0;
  virtual std::string text() const = 0;
  virtual void setText(const std::string& text) = 0;
};

struct WindowRecord {
  HWND handle = nullptr;
  std::string className;
  WNDPROC wndProc = nullptr;  // registered classes
  DLGPROC dlgProc = nullptr;  // dialogs
  bool isDialog = false;
  bool modal = false;
  bool dialogEnded = false;
  INT_PTR dialogResult = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  int id = 0;
  HWND parent = nullptr;
  HWND owner = nullptr;
  HINSTANCE instance = nullptr;
  LONG_PTR userData = 0;
  LONG_PTR dialogUser = 0;
  LONG_PTR messageResult = 0;
  std::string text;
  HICON iconBig = nullptr;
  HICON iconSmall = nullptr;
  HBRUSH background = nullptr;
  int dialogUnitX = 0;  // dialogs: base units of their font
  int dialogUnitY = 0;
  std::unique_ptr<Control> control;
  QPointer<QWidget> widget;
  std::unique_ptr<windows::WindowRegistration> registration;
  std::vector<HWND> children;  // in creation order
  bool destroying = false;
  // A window of another process, as FindWindow or a recorded owner names it.
  bool foreign = false;
  windows::WindowId foreignId;
};

// Registers a new record and gives it its handle.
WindowRecord* addRecord(std::unique_ptr<WindowRecord> record);
// The record of a live window of this process; nullptr for anything else. GUI thread only.
WindowRecord* recordOf(HWND window);
// Whether the handle names a live window (any thread).
bool isLive(HWND window);
// The directory id of another process's window that the handle stands for (any thread).
std::optional<windows::WindowId> foreignIdOf(HWND window);
// Every live window of this process, oldest first.
std::vector<HWND> liveWindows();
// Removes the record (the handle stops naming a window).
void removeRecord(HWND window);
// The local window published under this directory id, or nullptr.
HWND localWindowOf(const windows::WindowId& id);
// The handle standing for another process's window (made on first use).
HWND foreignHandleOf(const windows::WindowId& id);
// The window whose widget this is (a control or a window), or nullptr.
HWND windowOfWidget(const QWidget* widget);

// Runs fn on the GUI thread and waits for its answer (fn runs at once on the GUI thread).
LRESULT callOnGuiThread(const std::function<LRESULT()>& fn);

// The procedure call for a local window: dialog, registered class or control.
LRESULT callProcedure(WindowRecord* record, UINT msg, WPARAM wParam, LPARAM lParam);

// The dialog window procedure: the dialog procedure first, then the default dialog handling.
LRESULT dialogProcedure(WindowRecord* record, UINT msg, WPARAM wParam, LPARAM lParam);
// A window's text, kept by its control or by the record.
std::string textOf(WindowRecord* record);
void setTextOf(WindowRecord* record, const std::string& text);
// Shows the record's icons on its top-level widget.
void applyIcons(WindowRecord* record);
// The top-level windows of this process of a class.
std::vector<WindowRecord*> topLevelWindowsOfClass(const std::string& className);

// Control classes: makes the control for a predefined class name, or nullptr when the name is
// no predefined class.
std::unique_ptr<Control> makeControl(const std::string& className, WindowRecord* record,
                                     QWidget* parent);
bool isPredefinedClass(const std::string& className);
// Sends a control's WM_COMMAND notification to its parent.
void notifyParentCommand(HWND control, UINT code);
// Sends a WM_NOTIFY record (starting with its NMHDR) to the control's parent.
LRESULT notifyParent(HWND control, NMHDR* header);
// Sends WM_HSCROLL / WM_VSCROLL of a track bar to its parent.
void notifyParentScroll(HWND control, bool vertical, WORD code, int position);

// Radio button groups of a dialog: the auto radio buttons in the same group as `button`.
std::vector<HWND> radioGroupOf(HWND button);

// Publishes a top-level window in the window directory.
void publishTopLevel(WindowRecord* record);
// Hooks for the automation layer: a modal dialog or message box starts.
void modalStarted(HWND dialog);

// Counts loops of ours that are waiting in Qt's event loop on this thread; while one does, the
// queue is left to it. Saved and cleared around loops of Qt's own (message boxes, file dialogs).
class ForeignLoopScope {
 public:
  ForeignLoopScope();
  ~ForeignLoopScope();
  ForeignLoopScope(const ForeignLoopScope&) = delete;
  ForeignLoopScope& operator=(const ForeignLoopScope&) = delete;

 private:
  int saved_;
};

// Waits in Qt's event loop until something happens (an event, a posted message), as a loop of
// ours.
void waitForEvents();
// One queue entry handled in a loop of ours: sends are answered; a posted or timer message is
// given out. nothing when the queue is empty; quit when the quit message is next.
enum class TakeResult { empty, handled, message, quit };
TakeResult takeOne(MSG* msg);
// Leaves the quit message in the queue for an outer loop.
void keepQuit(int code);
// Removes queued messages of a window that is gone (sends to it answer 0).
void dropMessagesOf(HWND window);
// Stops the window's timers.
void killTimersOf(HWND window);

}  // namespace kvn::win32ui::detail
