#pragma once
// The list controls. ListBox: rows of text with AddItem / RemoveItem / Clear, ListIndex (the
// current row, -1 for none), Selected per row, TopIndex (the first visible row), MultiSelect
// (0 one row, 1 each click toggles a row, 2 Shift and Ctrl extend), Click when ListIndex changes
// (by the user or the program) and Scroll when the visible rows move. ComboBox: a drop-down
// list (Style 2) or a drop-down combo with an edit box (Style 0), with the same list calls,
// Text, Click when the chosen row changes and Change when the edit text is edited.
#include <functional>
#include <string>

#include "platform/forms/control.h"

class QComboBox;
class QListWidget;

namespace kvn::forms {

class ListBox : public Control {
 public:
  ListBox(Host host, std::string name, int index = -1, int multiSelect = 0);

  void AddItem(const std::string& item, int index = -1);
  void RemoveItem(int index);
  void Clear();
  int ListCount() const;
  std::string List(int index) const;
  void setList(int index, const std::string& item);
  int ListIndex() const;
  void setListIndex(int index);
  bool Selected(int index) const;
  void setSelected(int index, bool selected);
  int SelCount() const;
  int TopIndex() const;
  void setTopIndex(int index);
  int NewIndex() const { return newIndex_; }
  int MultiSelect() const { return multiSelect_; }
  std::string Text() const;  // the current row's text
  Colour ForeColor() const { return fore_; }
  void setForeColor(Colour colour);
  Colour BackColor() const { return back_; }
  void setBackColor(Colour colour);

  std::function<void()> Scroll;

 protected:
  bool clicksOnRelease() const override { return false; }

 private:
  void applyColours();
  void resized() override;

  QListWidget* view_;
  int multiSelect_;
  int pendingTop_ = -1;  // TopIndex asked for while the list was not shown
  int newIndex_ = -1;
  Colour fore_ = RGB(0, 0, 0);
  Colour back_ = kWindowBackground;
};

class ComboBox : public Control {
 public:
  static constexpr int vbComboDropdown = 0;
  static constexpr int vbComboDropdownList = 2;

  ComboBox(Host host, std::string name, int index = -1, int style = vbComboDropdown);

  void AddItem(const std::string& item, int index = -1);
  void RemoveItem(int index);
  void Clear();
  int ListCount() const;
  std::string List(int index) const;
  int ListIndex() const;
  void setListIndex(int index);
  std::string Text() const;
  void setText(const std::string& text);
  int Style() const { return style_; }
  Colour BackColor() const { return back_; }
  void setBackColor(Colour colour);
  Colour ForeColor() const { return fore_; }
  void setForeColor(Colour colour);

  std::function<void()> Change;

 protected:
  bool clicksOnRelease() const override { return false; }

 private:
  void applyColours();

  QComboBox* view_;
  int style_;
  Colour back_ = kWindowBackground;
  Colour fore_ = RGB(0, 0, 0);
};

}  // namespace kvn::forms
