#pragma once
// TextBox: an edit box, one line or (made so at construction) several lines with scroll bars.
// Change runs whenever the text changes, also when the program sets it; LostFocus and GotFocus
// when the focus moves between controls (not when the whole window is deactivated); KeyDown,
// KeyPress and KeyUp before the box handles the key (KeyAscii 0 drops the character). MaxLength
// limits what the user can type into a one-line box (0: no limit).
#include <functional>
#include <string>

#include "platform/forms/control.h"

class QLineEdit;
class QPlainTextEdit;

namespace kvn::forms {

class TextBox : public Control {
 public:
  enum Lines { OneLine, SeveralLines };
  // Scroll bars of a box of several lines.
  static constexpr int vbSBNone = 0;
  static constexpr int vbHorizontal = 1;
  static constexpr int vbVertical = 2;
  static constexpr int vbBoth = 3;

  TextBox(Host host, std::string name, int index = -1, Lines lines = OneLine,
          int scrollBars = vbSBNone);

  std::string Text() const;
  void setText(const std::string& text);
  int MaxLength() const { return maxLength_; }
  void setMaxLength(int length);
  bool Locked() const;
  void setLocked(bool locked);
  int SelStart() const;
  void setSelStart(int start);
  int SelLength() const;
  void setSelLength(int length);
  Colour ForeColor() const { return fore_; }
  void setForeColor(Colour colour);
  Colour BackColor() const { return back_; }
  void setBackColor(Colour colour);
  int Alignment() const { return alignment_; }
  void setAlignment(int alignment);  // 0 left, 1 right, 2 centre
  int BorderStyle() const { return borderStyle_; }
  void setBorderStyle(int style);  // 0 none, 1 fixed single
  bool MultiLine() const { return multi_ != nullptr; }

  std::function<void()> Change;

 private:
  void applyColours();
  void changed();

  QLineEdit* line_ = nullptr;
  QPlainTextEdit* multi_ = nullptr;
  int maxLength_ = 0;
  Colour fore_ = RGB(0, 0, 0);
  Colour back_ = kWindowBackground;
  int alignment_ = 0;
  int borderStyle_ = 1;
};

}  // namespace kvn::forms
