#include "platform/forms/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <algorithm>
#include <vector>

#include "platform/forms/form.h"
#include "platform/forms/ui_script.h"

namespace kvn::forms {
namespace {

struct ButtonSet {
  QMessageBox::StandardButton buttons[3];
  int count;
};

ButtonSet buttonSet(int kind) {
  switch (kind) {
    case vbOKCancel:
      return {{QMessageBox::Ok, QMessageBox::Cancel}, 2};
    case vbAbortRetryIgnore:
      return {{QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore}, 3};
    case vbYesNoCancel:
      return {{QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}, 3};
    case vbYesNo:
      return {{QMessageBox::Yes, QMessageBox::No}, 2};
    case vbRetryCancel:
      return {{QMessageBox::Retry, QMessageBox::Cancel}, 2};
    default:
      return {{QMessageBox::Ok}, 1};
  }
}

int answerOf(QMessageBox::StandardButton button) {
  switch (button) {
    case QMessageBox::Ok:
      return vbOK;
    case QMessageBox::Cancel:
      return vbCancel;
    case QMessageBox::Abort:
      return vbAbort;
    case QMessageBox::Retry:
      return vbRetry;
    case QMessageBox::Ignore:
      return vbIgnore;
    case QMessageBox::Yes:
      return vbYes;
    case QMessageBox::No:
      return vbNo;
    default:
      return 0;
  }
}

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
  const ButtonSet set = buttonSet(flags & 0x0F);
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
  for (int i = 0; i < set.count; ++i) {
    all |= set.buttons[i];
  }
  box.setStandardButtons(all);
  const int defaultIndex = std::min(set.count - 1, (flags >> 8) & 0x03);
  box.setDefaultButton(set.buttons[defaultIndex]);
  // Esc and the close box give Cancel where there is one, else the only button; a box of
  // Yes / No or Abort / Retry / Ignore cannot be closed without choosing.
  if (all & QMessageBox::Cancel) {
    box.setEscapeButton(QMessageBox::Cancel);
  } else if (set.count == 1) {
    box.setEscapeButton(set.buttons[0]);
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
    clicked = box.button(set.buttons[set.count - 1]);
  }
  return answerOf(box.standardButton(clicked));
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
