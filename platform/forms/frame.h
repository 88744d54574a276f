#pragma once
// Frame: a captioned border that groups controls; a container (controls and lines placed on it
// move and hide with it, and option buttons in it exclude each other only).
#include <string>

#include "platform/forms/control.h"

class QGroupBox;

namespace kvn::forms {

class Frame : public Control {
 public:
  Frame(Host host, std::string name, int index = -1);

  std::string Caption() const;
  void setCaption(const std::string& caption);
  Colour BackColor() const { return back_; }
  void setBackColor(Colour colour);
  Colour ForeColor() const { return fore_; }
  void setForeColor(Colour colour);
  int BorderStyle() const { return borderStyle_; }
  void setBorderStyle(int style);  // 0 none, 1 fixed single

  QWidget* surface() const override;

 protected:
  void paintSurface(QPainter& painter) override;

 private:
  void applyColours();

  QGroupBox* view_;
  Colour back_ = kButtonFace;
  Colour fore_ = RGB(0, 0, 0);
  int borderStyle_ = 1;
};

}  // namespace kvn::forms
