#pragma once
// MsgBox: the system's message box: a prompt, a caption, a set of buttons and an icon, modal
// to the process; returns the button the user chose. The numbers are the Windows ones (the
// same for the message box calls of the forms and of the window layer). Scripted answers
// (ui_script.h) close it from code.
#include <string>

class QWidget;

namespace kvn::forms {

class Form;

// Buttons.
inline constexpr int vbOKOnly = 0;
inline constexpr int vbOKCancel = 1;
inline constexpr int vbAbortRetryIgnore = 2;
inline constexpr int vbYesNoCancel = 3;
inline constexpr int vbYesNo = 4;
inline constexpr int vbRetryCancel = 5;
// Icons.
inline constexpr int vbCritical = 16;
inline constexpr int vbQuestion = 32;
inline constexpr int vbExclamation = 48;
inline constexpr int vbInformation = 64;
// Default button.
inline constexpr int vbDefaultButton1 = 0;
inline constexpr int vbDefaultButton2 = 256;
inline constexpr int vbDefaultButton3 = 512;
// Keeps the box above all windows.
inline constexpr int vbSystemModal = 4096;
// Answers.
inline constexpr int vbOK = 1;
inline constexpr int vbCancel = 2;
inline constexpr int vbAbort = 3;
inline constexpr int vbRetry = 4;
inline constexpr int vbIgnore = 5;
inline constexpr int vbYes = 6;
inline constexpr int vbNo = 7;

// Shows the box over its owner: the form (or widget) given, else the form of the process that is
// the active window; with neither it is centred on the screen. The box is kept above its owner,
// also when the owner stays on top of other windows. An empty title shows the application's
// name. Closing the box without a button gives the answer of its Cancel (or only) button.
int MsgBox(const std::string& prompt, int buttons = vbOKOnly, const std::string& title = {},
           const Form* owner = nullptr);
int MsgBox(const std::string& prompt, int buttons, const std::string& title, QWidget* owner);

// Closes every message box that is open, as closing it without a button does, so that the
// code that showed it goes on (a program that is told to quit uses it).
void closeMessageBoxes();

}  // namespace kvn::forms
