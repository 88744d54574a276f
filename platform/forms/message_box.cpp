#include "platform/forms/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <algorithm>
#include <vector>

#include "platform/automation/message_box_answers.h"
#include "platform/forms/form.h"
#include "platform/forms/ui_script.h"

namespace kvn::forms {
namespace {

QMessageBox::Icon iconOf(int flags) {
  switch (flags & 0x70) {
    case vbCritical:
      return QMessageBox::Critical;
    case vbQuestion:
      return QMessageBox::Question;
    case vbExclamation:
      return QMessageBox::Warning;
    case vbInformation:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

// The boxes that are open now, newest last.
std::vector<QPointer<QMessageBox>>& openBoxes() {
  static std::vector<QPointer<QMessageBox>> boxes;
  return boxes;
}

// The window the box belongs to: the owner's, else that of the active form.
QWidget* ownerWindow(QWidget* owner) {
  if (owner) {
    return owner->window();
  }
  const Form* active = Form::ActiveForm();
  return active ? active->window() : nullptr;
}

}  // namespace

int MsgBox(const std::string& prompt, int flags, const std::string& title, QWidget* owner) {
  std::vector<QMessageBox::StandardButton> buttons;
  for (const int result : kvn::ui_automation::resultsOfStyle(flags & 0x0F)) {
    buttons.push_back(kvn::ui_automation::buttonOf(result));
  }
  QWidget* parent = ownerWindow(owner);
  QMessageBox box(parent);
  box.setWindowTitle(title.empty() ? QApplication::applicationName()
                                   : QString::fromStdString(title));
  box.setText(QString::fromStdString(prompt));
  box.setIcon(iconOf(flags));
  box.setWindowModality(Qt::ApplicationModal);
  // Above an owner that stays on top too, whatever the window manager does with transients.
  if ((flags & vbSystemModal) || (parent && parent->windowFlags() & Qt::WindowStaysOnTopHint)) {
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  }
  QMessageBox::StandardButtons all;
  for (const QMessageBox::StandardButton button : buttons) {
    all |= button;
  }
  box.setStandardButtons(all);
  const int count = static_cast<int>(buttons.size());
  box.setDefaultButton(buttons[std::min(count - 1, (flags >> 8) & 0x03)]);
  // Esc and the close box give Cancel where there is one, else the only button; a box of
  // Yes / No or Abort / Retry / Ignore cannot be closed without choosing.
  if (all & QMessageBox::Cancel) {
    box.setEscapeButton(QMessageBox::Cancel);
  } else if (count == 1) {
    box.setEscapeButton(buttons[0]);
  }
  uiScript().messageBoxShown(box);
  openBoxes().push_back(&box);
  box.exec();
  auto& boxes = openBoxes();
  boxes.erase(std::remove(boxes.begin(), boxes.end(), &box), boxes.end());
  QAbstractButton* clicked = box.clickedButton();
  if (!clicked) {
    clicked = box.escapeButton();
  }
  if (!clicked) {
    clicked = box.button(buttons.back());
  }
  return kvn::ui_automation::resultOf(box.standardButton(clicked));
}

void closeMessageBoxes() {
  const std::vector<QPointer<QMessageBox>> boxes = openBoxes();
  for (const QPointer<QMessageBox>& box : boxes) {
    if (box) {
      box->reject();
    }
  }
}

int MsgBox(const std::string& prompt, int flags, const std::string& title, const Form* owner) {
  return MsgBox(prompt, flags, title, owner ? owner->window() : static_cast<QWidget*>(nullptr));
}

}  // namespace kvn::forms
