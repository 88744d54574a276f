#include "platform/forms/keys.h"

#include <array>
#include <utility>

namespace kvn::forms {
namespace {

struct KeyPair {
  int qt;
  int vk;
};

// Keys whose code does not follow from a range.
constexpr std::array kKeyTable{
    KeyPair{Qt::Key_Backspace, vbKeyBack},
    KeyPair{Qt::Key_Tab, vbKeyTab},
    KeyPair{Qt::Key_Backtab, vbKeyTab},
    KeyPair{Qt::Key_Return, vbKeyReturn},
    KeyPair{Qt::Key_Enter, vbKeyReturn},
    KeyPair{Qt::Key_Shift, vbKeyShift},
    KeyPair{Qt::Key_Control, vbKeyControl},
    KeyPair{Qt::Key_Alt, vbKeyMenu},
    KeyPair{Qt::Key_Pause, 19},
    KeyPair{Qt::Key_CapsLock, 20},
    KeyPair{Qt::Key_Escape, vbKeyEscape},
    KeyPair{Qt::Key_Space, vbKeySpace},
    KeyPair{Qt::Key_PageUp, vbKeyPageUp},
    KeyPair{Qt::Key_PageDown, vbKeyPageDown},
    KeyPair{Qt::Key_End, vbKeyEnd},
    KeyPair{Qt::Key_Home, vbKeyHome},
    KeyPair{Qt::Key_Left, vbKeyLeft},
    KeyPair{Qt::Key_Up, vbKeyUp},
    KeyPair{Qt::Key_Right, vbKeyRight},
    KeyPair{Qt::Key_Down, vbKeyDown},
    KeyPair{Qt::Key_Print, 44},
    KeyPair{Qt::Key_Insert, vbKeyInsert},
    KeyPair{Qt::Key_Delete, vbKeyDelete},
    KeyPair{Qt::Key_Meta, 91},
    KeyPair{Qt::Key_Menu, 93},
    KeyPair{Qt::Key_NumLock, 144},
    KeyPair{Qt::Key_ScrollLock, 145},
    KeyPair{Qt::Key_Semicolon, 186},
    KeyPair{Qt::Key_Colon, 186},
    KeyPair{Qt::Key_Equal, 187},
    KeyPair{Qt::Key_Plus, 187},
    KeyPair{Qt::Key_Comma, 188},
    KeyPair{Qt::Key_Less, 188},
    KeyPair{Qt::Key_Minus, 189},
    KeyPair{Qt::Key_Underscore, 189},
    KeyPair{Qt::Key_Period, 190},
    KeyPair{Qt::Key_Greater, 190},
    KeyPair{Qt::Key_Slash, 191},
    KeyPair{Qt::Key_Question, 191},
    KeyPair{Qt::Key_QuoteLeft, 192},
    KeyPair{Qt::Key_AsciiTilde, 192},
    KeyPair{Qt::Key_BracketLeft, 219},
    KeyPair{Qt::Key_BraceLeft, 219},
    KeyPair{Qt::Key_Backslash, 220},
    KeyPair{Qt::Key_Bar, 220},
    KeyPair{Qt::Key_BracketRight, 221},
    KeyPair{Qt::Key_BraceRight, 221},
    KeyPair{Qt::Key_Apostrophe, 222},
    KeyPair{Qt::Key_QuoteDbl, 222},
    KeyPair{Qt::Key_Exclam, '1'},
    KeyPair{Qt::Key_At, '2'},
    KeyPair{Qt::Key_NumberSign, '3'},
    KeyPair{Qt::Key_Dollar, '4'},
    KeyPair{Qt::Key_Percent, '5'},
    KeyPair{Qt::Key_AsciiCircum, '6'},
    KeyPair{Qt::Key_Ampersand, '7'},
    KeyPair{Qt::Key_Asterisk, '8'},
    KeyPair{Qt::Key_ParenLeft, '9'},
    KeyPair{Qt::Key_ParenRight, '0'},
    KeyPair{Qt::Key_VolumeDown, 174},
    KeyPair{Qt::Key_VolumeUp, 175},
    KeyPair{Qt::Key_VolumeMute, 173},
    KeyPair{Qt::Key_MediaNext, 176},
    KeyPair{Qt::Key_MediaPrevious, 177},
    KeyPair{Qt::Key_MediaStop, 178},
    KeyPair{Qt::Key_MediaTogglePlayPause, 179},
};

// Keypad keys that carry their own codes (numeric keypad 0-9 are 96-105).
int keypadCode(int qtKey) {
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
    return 96 + (qtKey - Qt::Key_0);
  }
  switch (qtKey) {
    case Qt::Key_Asterisk:
      return 106;
    case Qt::Key_Plus:
      return 107;
    case Qt::Key_Minus:
      return 109;
    case Qt::Key_Period:
    case Qt::Key_Comma:
      return 110;
    case Qt::Key_Slash:
      return 111;
    default:
      return 0;
  }
}

}  // namespace

int virtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers) {
  if (modifiers & Qt::KeypadModifier) {
    if (int code = keypadCode(qtKey)) {
      return code;
    }
  }
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
    return 'A' + (qtKey - Qt::Key_A);
  }
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
    return '0' + (qtKey - Qt::Key_0);
  }
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
    return vbKeyF1 + (qtKey - Qt::Key_F1);
  }
  for (const KeyPair& pair : kKeyTable) {
    if (pair.qt == qtKey) {
      return pair.vk;
    }
  }
  return 0;
}

int virtualKeyCode(const QKeyEvent& event) {
  return virtualKeyCode(event.key(), event.modifiers());
}

Qt::Key qtKeyOf(int virtualKey) {
  if (virtualKey >= 'A' && virtualKey <= 'Z') {
    return static_cast<Qt::Key>(Qt::Key_A + (virtualKey - 'A'));
  }
  if (virtualKey >= '0' && virtualKey <= '9') {
    return static_cast<Qt::Key>(Qt::Key_0 + (virtualKey - '0'));
  }
  if (virtualKey >= vbKeyF1 && virtualKey < vbKeyF1 + 24) {
    return static_cast<Qt::Key>(Qt::Key_F1 + (virtualKey - vbKeyF1));
  }
  for (const KeyPair& pair : kKeyTable) {
    if (pair.vk == virtualKey) {
      return static_cast<Qt::Key>(pair.qt);
    }
  }
  return Qt::Key_unknown;
}

int shiftMask(Qt::KeyboardModifiers modifiers) {
  int mask = 0;
  if (modifiers & Qt::ShiftModifier) {
    mask |= 1;
  }
  if (modifiers & Qt::ControlModifier) {
    mask |= 2;
  }
  if (modifiers & Qt::AltModifier) {
    mask |= 4;
  }
  return mask;
}

Qt::KeyboardModifiers modifiersOf(int mask) {
  Qt::KeyboardModifiers modifiers;
  if (mask & 1) {
    modifiers |= Qt::ShiftModifier;
  }
  if (mask & 2) {
    modifiers |= Qt::ControlModifier;
  }
  if (mask & 4) {
    modifiers |= Qt::AltModifier;
  }
  return modifiers;
}

int keyAscii(const QKeyEvent& event) {
  const int key = event.key();
  const bool ctrl = event.modifiers() & Qt::ControlModifier;
  const bool alt = event.modifiers() & Qt::AltModifier;
  if (alt) {
    return 0;  // Alt combinations are menu keys and type nothing
  }
  if (ctrl) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
      return 1 + (key - Qt::Key_A);
    }
    return 0;
  }
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_Backspace:
      return 8;
    case Qt::Key_Tab:
      return 9;
    default:
      break;
  }
  const QString text = event.text();
  if (text.isEmpty()) {
    return 0;
  }
  const char16_t c = text.at(0).unicode();
  if (c < 32 || c > 255 || c == 127) {
    return 0;
  }
  return c;
}

}  // namespace kvn::forms
