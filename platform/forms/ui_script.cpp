#include "platform/forms/ui_script.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include "platform/forms/control.h"
#include "platform/forms/detail/synthetic_input.h"
#include "platform/forms/form.h"

namespace kvn::forms {
namespace {

std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, '\t')) {
    fields.push_back(field);
  }
  return fields;
}

QMessageBox::StandardButton standardButton(const std::string& answer) {
  if (answer == "ok" || answer == "1") {
    return QMessageBox::Ok;
  }
  if (answer == "cancel" || answer == "2") {
    return QMessageBox::Cancel;
  }
  if (answer == "abort" || answer == "3") {
    return QMessageBox::Abort;
  }
  if (answer == "retry" || answer == "4") {
    return QMessageBox::Retry;
  }
  if (answer == "ignore" || answer == "5") {
    return QMessageBox::Ignore;
  }
  if (answer == "yes" || answer == "6") {
    return QMessageBox::Yes;
  }
  if (answer == "no" || answer == "7") {
    return QMessageBox::No;
  }
  return QMessageBox::NoButton;
}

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

std::vector<ScriptedAnswer> parseUiScript(const std::string& text) {
  std::vector<ScriptedAnswer> answers;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (line.empty() || line[0] == '#') {
      continue;
    }
    std::vector<std::string> fields = splitTabs(line);
    if (fields.size() < 2) {
      continue;
    }
    ScriptedAnswer answer;
    answer.kind = fields[0];
    answer.fields.assign(fields.begin() + 1, fields.end());
    const bool known = answer.kind == "message-box" || answer.kind == "open-file" ||
                       answer.kind == "menu" ||
                       (answer.kind == "form-click" && answer.fields.size() >= 2);
    if (known) {
      answers.push_back(std::move(answer));
    }
  }
  return answers;
}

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
  const char* path = std::getenv(kUiScriptVariable);
  if (!path || !*path) {
    return;
  }
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  for (ScriptedAnswer& answer : parseUiScript(text.str())) {
    answers_.push_back(std::move(answer));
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
  const QMessageBox::StandardButton which = standardButton(answer->fields.at(0));
  QPointer<QMessageBox> target(&box);
  QTimer::singleShot(0, &box, [target, which] {
    if (!target) {
      return;
    }
    QAbstractButton* button = target->button(which);
    if (!button) {
      button = target->escapeButton();  // not offered: the answer Esc gives
    }
    if (button) {
      button->click();
    } else {
      target->reject();
    }
  });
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
      detail::sendClick(widget, widget.rect().center());
    }
    if (target->showingModal()) {
      formShownModal(*target);  // further clicks for the same form
    }
  });
}

}  // namespace kvn::forms
