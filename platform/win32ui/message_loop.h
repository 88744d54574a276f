#pragma once
// Messages: the GUI thread's message queue, sending and posting, timers and quitting.
//
// The GUI thread's queue sits on top of Qt's event loop: GetMessage waits in Qt's loop (input,
// paint and timer events keep running) until a posted message, a due timer or the quit is there.
// Posted messages, timer messages and sends from other threads enter one queue in the order they
// were made, so a worker's posts and sends reach the window in order. When no loop of ours is
// waiting (a Qt dialog of its own is running, or a plain Qt loop) the queue is emptied by Qt's
// loop just the same.
//
// SendMessage on the GUI thread calls the window procedure at once; from another thread it hands
// the message over and blocks until the GUI thread has handled it (the GUI thread handles such
// sends in every loop it runs: GetMessage, modal dialogs, message boxes). A send to a window that
// is destroyed before its turn answers 0. To a window of another process it goes through the
// window directory and waits for that process.
//
// WM_TIMER is queued when a timer is due and not already waiting in the queue (timers do not pile
// up); lParam carries the timer procedure when one was given, and DispatchMessage calls it.
//
// PostQuitMessage makes GetMessage answer FALSE with WM_QUIT and the exit code in wParam once the
// messages posted before it are taken. A modal dialog's loop ends when it sees the quit and leaves
// it for the outer loop. Only the GUI thread has a queue: GetMessage on another thread answers -1
// and PostQuitMessage there does nothing.
#include "platform/win32ui/types.h"

namespace kvn::win32ui {

// TRUE with a message, FALSE with WM_QUIT, -1 without a queue. Our programs take every message:
// the window and number filters are not applied.
BOOL GetMessage(MSG* msg, HWND window, UINT filterMin, UINT filterMax);
// Our controls make their own characters: nothing to translate. Answers FALSE.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);

// Queues the message for the window's thread (or for another process's window); FALSE when the
// window is not a window.
BOOL PostMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// Starts or restarts timer `id` of the window; answers the id (0 on failure: no window, or a
// zero id). The period is at least 1 ms.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND window, UINT_PTR id);

// Whether the calling thread is the GUI thread.
bool OnGuiThread();
// Whether there is a GUI (a Qt application object with widgets); without one no window can be
// made: CreateWindowEx answers nullptr, DialogBoxParam -1 and MessageBox 0.
bool HasGui();

}  // namespace kvn::win32ui
