#pragma once
// Keys as the forms' handlers see them: Windows virtual-key codes (KeyCode), the Shift mask
// (1 Shift, 2 Ctrl, 4 Alt) and the character code of a typed key (KeyAscii, Latin-1).
#include <QKeyEvent>

namespace kvn::forms {

// Virtual-key codes the forms' code names.
inline constexpr int vbKeyBack = 8;
inline constexpr int vbKeyTab = 9;
inline constexpr int vbKeyReturn = 13;
inline constexpr int vbKeyShift = 16;
inline constexpr int vbKeyControl = 17;
inline constexpr int vbKeyMenu = 18;
inline constexpr int vbKeyEscape = 27;
inline constexpr int vbKeySpace = 32;
inline constexpr int vbKeyPageUp = 33;
inline constexpr int vbKeyPageDown = 34;
inline constexpr int vbKeyEnd = 35;
inline constexpr int vbKeyHome = 36;
inline constexpr int vbKeyLeft = 37;
inline constexpr int vbKeyUp = 38;
inline constexpr int vbKeyRight = 39;
inline constexpr int vbKeyDown = 40;
inline constexpr int vbKeyInsert = 45;
inline constexpr int vbKeyDelete = 46;
inline constexpr int vbKeyF1 = 112;
inline constexpr int vbKeyF4 = 115;

// The virtual-key code of a Qt key event (0 for a key without one). Letters give their capital
// (65-90) and shifted digits and punctuation give the code of their unshifted key (US layout).
int virtualKeyCode(const QKeyEvent& event);
int virtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers);
// The Qt key of a virtual-key code (Qt::Key_unknown for a code without one); used to make key
// events from codes.
Qt::Key qtKeyOf(int virtualKey);
// The Shift mask of keyboard modifiers.
int shiftMask(Qt::KeyboardModifiers modifiers);
Qt::KeyboardModifiers modifiersOf(int shiftMask);
// The character code a key press types (0 when it types none): its text's first character in
// Latin-1, control characters for Ctrl+letter, Enter, Esc, Backspace and Tab.
int keyAscii(const QKeyEvent& event);

}  // namespace kvn::forms
