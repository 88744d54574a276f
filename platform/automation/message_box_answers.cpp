#include "platform/automation/message_box_answers.h"

#include <QAbstractButton>
#include <QPointer>
#include <QTimer>

namespace kvn::ui_automation {
namespace {

struct Answer {
  int result;
  const char* name;
  QMessageBox::StandardButton button;
};

constexpr Answer kAnswers[] = {
    {1, "ok", QMessageBox::Ok},         {2, "cancel", QMessageBox::Cancel},
    {3, "abort", QMessageBox::Abort},   {4, "retry", QMessageBox::Retry},
    {5, "ignore", QMessageBox::Ignore}, {6, "yes", QMessageBox::Yes},
    {7, "no", QMessageBox::No},
};

}  // namespace

int answerNamed(const std::string& name) {
  for (const Answer& answer : kAnswers) {
    if (name == answer.name || name == std::to_string(answer.result)) {
      return answer.result;
    }
  }
  return 0;
}

QMessageBox::StandardButton buttonOf(int result) {
  for (const Answer& answer : kAnswers) {
    if (answer.result == result) {
      return answer.button;
    }
  }
  return QMessageBox::NoButton;
}

int resultOf(QMessageBox::StandardButton button) {
  for (const Answer& answer : kAnswers) {
    if (answer.button == button) {
      return answer.result;
    }
  }
  return 0;
}

std::vector<int> resultsOfStyle(int style) {
  switch (style) {
    case 1:
      return {1, 2};
    case 2:
      return {3, 4, 5};
    case 3:
      return {6, 7, 2};
    case 4:
      return {6, 7};
    case 5:
      return {4, 2};
    default:
      return {1};
  }
}

void answerBox(QMessageBox& box, int result) {
  QPointer<QMessageBox> target(&box);
  const QMessageBox::StandardButton which = buttonOf(result);
  QTimer::singleShot(0, &box, [target, which] {
    if (!target) {
      return;
    }
    if (QAbstractButton* button =
            which != QMessageBox::NoButton ? target->button(which) : nullptr) {
      button->click();
    } else {
      target->reject();  // not offered: as the close box
    }
  });
}

}  // namespace kvn::ui_automation
