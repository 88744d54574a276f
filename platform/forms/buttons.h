#pragma once
// The button controls: CommandButton (Click when pressed; with Style 1 it shows its Picture and
// BackColor), CheckBox (Value 0 unchecked, 1 checked, 2 greyed; Click whenever the value
// changes, also when the program sets it) and OptionButton (Value; the option buttons of one
// container exclude each other; Click when one becomes selected, also by the program). All three
// have a Caption, a BackColor and a ForeColor (the caption's colour).
#include <string>

#include <QImage>

#include "platform/forms/control.h"

class QAbstractButton;
class QCheckBox;
class QPushButton;
class QRadioButton;

namespace kvn::forms {

inline constexpr int vbUnchecked = 0;
inline constexpr int vbChecked = 1;
inline constexpr int vbGrayed = 2;

// What the three buttons share: caption and colours; clicks come from the button itself.
class CaptionedButton : public Control {
 public:
  std::string Caption() const;
  void setCaption(const std::string& caption);
  Colour BackColor() const { return back_; }
  void setBackColor(Colour colour);
  Colour ForeColor() const { return fore_; }
  void setForeColor(Colour colour);

 protected:
  CaptionedButton(Host host, std::string name, int index);
  void attachButton(QAbstractButton* button);
  bool clicksOnRelease() const override { return false; }
  // The back colour the button shows now.
  virtual Colour shownBackColour() const { return back_; }
  void applyColours();

 private:
  QAbstractButton* button_ = nullptr;
  Colour back_ = kButtonFace;
  Colour fore_ = RGB(0, 0, 0);
};

class CommandButton : public CaptionedButton {
 public:
  CommandButton(Host host, std::string name, int index = -1);

  int Style() const { return style_; }
  void setStyle(int style);  // 0 standard, 1 graphical
  void setPicture(const QImage& picture);
  bool Default() const;
  void setDefault(bool on);

 protected:
  Colour shownBackColour() const override;

 private:
  QPushButton* view_;
  int style_ = 0;
};

class CheckBox : public CaptionedButton {
 public:
  CheckBox(Host host, std::string name, int index = -1);

  int Value() const;
  void setValue(int value);

 private:
  QCheckBox* view_;
};

class OptionButton : public CaptionedButton {
 public:
  OptionButton(Host host, std::string name, int index = -1);

  bool Value() const;
  void setValue(bool selected);

 private:
  QRadioButton* view_;
};

}  // namespace kvn::forms
