#include "platform/forms/ui_script.h"

#include <cstdlib>

#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include "platform/automation/message_box_answers.h"
#include "platform/automation/synthetic_input.h"
#include "platform/forms/control.h"
#include "platform/forms/form.h"

namespace kvn::forms {
namespace {

// "Text6(2)" → name Text6, index 2; "Command1" → index -1.
std::pair<std::string, int> controlReference(const std::string& text) {
  const size_t open = text.find('(');
  if (open == std::string::npos || text.back() != ')') {
    return {text, -1};
  }
  const std::string number = text.substr(open + 1, text.size() - open - 2);
  char* end = nullptr;
  const long index = std::strtol(number.c_str(), &end, 10);
  if (number.empty() || *end != '\0') {
    return {text, -1};
  }
  return {text.substr(0, open), static_cast<int>(index)};
}

}  // namespace

UiScript& uiScript() {
  static UiScript script;  // one per process, used on the GUI thread
  return script;
}

void UiScript::push(ScriptedAnswer answer) {
  answers_.push_back(std::move(answer));
}

void UiScript::clear() {
  answers_.clear();
}

void UiScript::loadEnvironmentOnce() {
  if (environmentRead_) {
    return;
  }
  environmentRead_ = true;
  for (kvn::ui_automation::UiScriptLine& line :
       kvn::ui_automation::EnvironmentScript::instance().take(
           {"message-box", "open-file", "menu", "form-click"})) {
    answers_.push_back(ScriptedAnswer{std::move(line.kind), std::move(line.fields)});
  }
}

std::optional<ScriptedAnswer> UiScript::take(const std::string& kind, const std::string& caption) {
  loadEnvironmentOnce();
  for (auto it = answers_.begin(); it != answers_.end(); ++it) {
    if (it->kind != kind) {
      continue;
    }
    if (kind == "form-click" && (it->fields.empty() || it->fields[0] != caption)) {
      continue;
    }
    ScriptedAnswer answer = std::move(*it);
    answers_.erase(it);
    return answer;
  }
  return std::nullopt;
}

void UiScript::messageBoxShown(QMessageBox& box) {
  std::optional<ScriptedAnswer> answer = take("message-box");
  if (!answer) {
    return;
  }
  kvn::ui_automation::answerBox(box, kvn::ui_automation::answerNamed(answer->fields.at(0)));
}

void UiScript::fileDialogShown(QFileDialog& dialog) {
  std::optional<ScriptedAnswer> answer = take("open-file");
  if (!answer) {
    return;
  }
  QPointer<QFileDialog> target(&dialog);
  const std::vector<std::string> fields = answer->fields;
  QTimer::singleShot(0, &dialog, [target, fields] {
    if (!target) {
      return;
    }
    if (fields.empty() || fields[0] == "cancel") {
      target->reject();
      return;
    }
    target->setDirectory(QString::fromStdString(fields[0]));
    QString names;
    if (fields.size() == 2) {
      names = QString::fromStdString(fields[1]);
    } else {
      for (size_t i = 1; i < fields.size(); ++i) {
        names += QStringLiteral("\"%1\" ").arg(QString::fromStdString(fields[i]));
      }
    }
    if (auto* nameBox = target->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
      nameBox->setText(names);
    }
    QMetaObject::invokeMethod(target.data(), "accept");
  });
}

void UiScript::menuShown(QMenu& menu) {
  std::optional<ScriptedAnswer> answer = take("menu");
  if (!answer) {
    return;
  }
  QPointer<QMenu> target(&menu);
  const QString caption = QString::fromStdString(answer->fields.at(0));
  QTimer::singleShot(0, &menu, [target, caption] {
    if (!target) {
      return;
    }
    for (QAction* action : target->findChildren<QAction*>()) {
      if (action->text() == caption && action->isEnabled() && !action->isSeparator()) {
        target->setActiveAction(action);
        action->trigger();
        break;
      }
    }
    target->close();
  });
}

void UiScript::formShownModal(Form& form) {
  std::optional<ScriptedAnswer> answer = take("form-click", form.Caption());
  if (!answer) {
    return;
  }
  const std::pair<std::string, int> ref = controlReference(answer->fields.at(1));
  Form* target = &form;
  QTimer::singleShot(0, form.window(), [this, target, ref] {
    Control* control = target->findControl(ref.first, ref.second);
    if (control && control->widget()) {
      QWidget& widget = *control->widget();
      kvn::ui_automation::sendClick(widget, widget.rect().center());
    }
    if (target->showingModal()) {
      formShownModal(*target);  // further clicks for the same form
    }
  });
}

}  // namespace kvn::forms
