#pragma once
// The button controls: CommandButton (Click when pressed; with Style 1 it shows its Picture and
// BackColor), CheckBox (Value 0 unchecked, 1 checked, 2 greyed; Click whenever the value
// changes, also when the program sets it) and OptionButton (Value; the option buttons of one
// container exclude each other; Click when one becomes selected, also by the program).
#include <string>

#include <QImage>

#include "platform/forms/control.h"

class QPushButton;
class QCheckBox;
class QRadioButton;

namespace kvn::forms {

inline constexpr int vbUnchecked = 0;
inline constexpr int vbChecked = 1;
inline constexpr int vbGrayed = 2;

class CommandButton : public Control {
 public:
  CommandButton(Host host, std::string name, int index = -1);

  std::string Caption() const;
  void setCaption(const std::string& caption);
  Colour BackColor() const { return back_; }
  void setBackColor(Colour colour);
  Colour ForeColor() const { return fore_; }
  void setForeColor(Colour colour);
  int Style() const { return style_; }
  void setStyle(int style);  // 0 standard, 1 graphical
  void setPicture(const QImage& picture);
  bool Default() const;
  void setDefault(bool on);
  void setFont(const std::string& name, double points, bool bold = false);

 protected:
  bool clicksOnRelease() const override { return false; }

 private:
  void applyColours();

  QPushButton* view_;
  Colour back_ = kButtonFace;
  Colour fore_ = RGB(0, 0, 0);
  int style_ = 0;
};

class CheckBox : public Control {
 public:
  CheckBox(Host host, std::string name, int index = -1);

  std::string Caption() const;
  void setCaption(const std::string& caption);
  int Value() const;
  void setValue(int value);
  Colour BackColor() const { return back_; }
  void setBackColor(Colour colour);
  Colour ForeColor() const { return fore_; }
  void setForeColor(Colour colour);

 protected:
  bool clicksOnRelease() const override { return false; }

 private:
  void applyColours();

  QCheckBox* view_;
  Colour back_ = kButtonFace;
  Colour fore_ = RGB(0, 0, 0);
};

class OptionButton : public Control {
 public:
  OptionButton(Host host, std::string name, int index = -1);

  std::string Caption() const;
  void setCaption(const std::string& caption);
  bool Value() const;
  void setValue(bool selected);
  Colour BackColor() const { return back_; }
  void setBackColor(Colour colour);
  Colour ForeColor() const { return fore_; }
  void setForeColor(Colour colour);

 protected:
  bool clicksOnRelease() const override { return false; }

 private:
  void applyColours();

  QRadioButton* view_;
  Colour back_ = kButtonFace;
  Colour fore_ = RGB(0, 0, 0);
};

}  // namespace kvn::forms
