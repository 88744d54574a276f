#pragma once
// Label: a caption drawn on its container, top-aligned and wrapped at its width, in ForeColor on
// BackColor (BackStyle 0 lets the container show through), optionally with a sunken border.
#include <string>

#include "platform/forms/control.h"

class QLabel;

namespace kvn::forms {

class Label : public Control {
 public:
  Label(Host host, std::string name, int index = -1);

  std::string Caption() const;
  void setCaption(const std::string& caption);
  Colour ForeColor() const { return fore_; }
  void setForeColor(Colour colour);
  Colour BackColor() const { return back_; }
  void setBackColor(Colour colour);
  int BackStyle() const { return backStyle_; }
  void setBackStyle(int style);  // 0 transparent, 1 opaque
  int BorderStyle() const { return borderStyle_; }
  void setBorderStyle(int style);  // 0 none, 1 fixed single
  int Alignment() const { return alignment_; }
  void setAlignment(int alignment);  // 0 left, 1 right, 2 centre

 private:
  void applyColours();

  QLabel* view_;
  Colour fore_ = RGB(0, 0, 0);
  Colour back_ = kButtonFace;
  int backStyle_ = 1;
  int borderStyle_ = 0;
  int alignment_ = 0;
};

}  // namespace kvn::forms
