#pragma once
// Menu: a menu of a form and its items, as the designer names them. The forms show their menus
// only as pop-up menus (Form::PopupMenu), so a top menu holds items and an item may hold items
// of its own. An item has a caption ("-" makes a separator), a check mark, Enabled and Visible,
// and a Click handler that runs when the user chooses it.
#include <functional>
#include <string>
#include <vector>

class QMenu;

namespace kvn::forms {

class Form;

class Menu {
 public:
  // A top menu of the form.
  Menu(Form& form, std::string name, std::string caption, int index = -1);
  // An item of a menu.
  Menu(Menu& parent, std::string name, std::string caption, int index = -1);
  ~Menu();
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;

  const std::string& Name() const { return name_; }
  int Index() const { return index_; }
  Form& ParentForm() const { return *form_; }
  Menu* ParentMenu() const { return parent_; }
  const std::vector<Menu*>& Items() const { return items_; }
  // The item with this caption (in this menu or its sub-menus); nullptr when none.
  Menu* findItem(const std::string& caption) const;

  const std::string& Caption() const { return caption_; }
  void setCaption(const std::string& caption) { caption_ = caption; }
  bool Checked() const { return checked_; }
  void setChecked(bool checked) { checked_ = checked; }
  bool Enabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool Visible() const { return visible_; }
  void setVisible(bool visible) { visible_ = visible; }

  std::function<void()> Click;

  // Fills a Qt menu with this menu's visible items; the chosen item is written to *chosen.
  void fill(QMenu& menu, Menu** chosen) const;

 private:
  Form* form_;
  Menu* parent_;
  std::string name_;
  std::string caption_;
  int index_;
  bool checked_ = false;
  bool enabled_ = true;
  bool visible_ = true;
  std::vector<Menu*> items_;
};

}  // namespace kvn::forms
