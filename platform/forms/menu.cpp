#include "platform/forms/menu.h"

#include <algorithm>

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>

#include "platform/forms/detail/form_window.h"
#include "platform/forms/form.h"
#include "platform/forms/ui_script.h"

namespace kvn::forms {

Menu::Menu(Form& form, std::string name, std::string caption, int index)
    : form_(&form),
      parent_(nullptr),
      name_(std::move(name)),
      caption_(std::move(caption)),
      index_(index) {
  form_->menus_.push_back(this);
}

Menu::Menu(Menu& parent, std::string name, std::string caption, int index)
    : form_(parent.form_),
      parent_(&parent),
      name_(std::move(name)),
      caption_(std::move(caption)),
      index_(index) {
  parent.items_.push_back(this);
  form_->menus_.push_back(this);
}

Menu::~Menu() {
  if (parent_) {
    auto& siblings = parent_->items_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  for (Menu* item : items_) {
    item->parent_ = nullptr;
  }
  auto& menus = form_->menus_;
  menus.erase(std::remove(menus.begin(), menus.end(), this), menus.end());
}

Menu* Menu::findItem(const std::string& caption) const {
  for (Menu* item : items_) {
    if (item->caption_ == caption) {
      return item;
    }
    if (Menu* inner = item->findItem(caption)) {
      return inner;
    }
  }
  return nullptr;
}

void Menu::fill(QMenu& menu, Menu** chosen) const {
  for (Menu* item : items_) {
    if (!item->visible_) {
      continue;
    }
    if (item->caption_ == "-") {
      menu.addSeparator();
      continue;
    }
    const QString text = QString::fromStdString(item->caption_);
    if (!item->items_.empty()) {
      QMenu* sub = menu.addMenu(text);
      sub->setEnabled(item->enabled_);
      item->fill(*sub, chosen);
      continue;
    }
    QAction* action = menu.addAction(text);
    action->setObjectName(QString::fromStdString(item->name_));
    action->setCheckable(item->checked_);
    action->setChecked(item->checked_);
    action->setEnabled(item->enabled_);
    QObject::connect(action, &QAction::triggered, [item, chosen] { *chosen = item; });
  }
}

void Form::PopupMenu(Menu& menu, float x, float y) {
  const QPoint local(toPixels(x - scaleLeft_), toPixels(y - scaleTop_));
  QMenu popup(window_.get());
  Menu* chosen = nullptr;
  menu.fill(popup, &chosen);
  if (popup.isEmpty()) {
    return;
  }
  uiScript().menuShown(popup);
  popup.exec(window_->mapToGlobal(local));
  if (chosen && chosen->Click) {
    std::function<void()> handler = chosen->Click;
    handler();
  }
}

void Form::PopupMenu(Menu& menu) {
  // Where the pointer is: the window system knows (also after a click on the tray icon); the
  // offscreen platform has no pointer of its own, so there it is where our input last put it.
  const QPoint pointer = QGuiApplication::platformName() == QLatin1String("offscreen")
                             ? detail::lastPointerPosition().toPoint()
                             : QCursor::pos();
  const QPoint local = window_->mapFromGlobal(pointer);
  PopupMenu(menu, toTwips(local.x()) + scaleLeft_, toTwips(local.y()) + scaleTop_);
}

}  // namespace kvn::forms
