// Automation: acting on controls as a user, answers for message boxes and folder browsers, and
// the script runner.
#include "platform/win32ui/automation.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSlider>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <sstream>

#include "platform/automation/capture.h"
#include "platform/automation/message_box_answers.h"
#include "platform/automation/synthetic_input.h"
#include "platform/automation/ui_script.h"
#include "platform/system/time_limits.h"
#include "platform/win32ui/dialog_widget.h"
#include "platform/win32ui/message_loop.h"
#include "platform/win32ui/message_numbers.h"
#include "platform/win32ui/window.h"
#include "platform/win32ui/window_record.h"

namespace kvn::win32ui {
namespace {

using Fields = std::vector<std::string>;

// One visit of a dialog: the actions to run when it shows.
struct Visit {
  std::string title;
  std::vector<Fields> actions;
};

// How long a script's `wait` waits for its control before it gives up.
constexpr int kDefaultWaitLimitMs = system::scaledLimit(120'000);

struct AutomationState {
  std::mutex lock;
  std::deque<int> messageAnswers;  // given by code: before the script's
  std::deque<std::optional<std::string>> folderAnswers;
  std::function<void(HWND)> hook;
  std::vector<automation::MessageBoxShown> messageBoxes;
  bool scriptLoaded = false;
  std::deque<int> scriptMessageAnswers;
  std::deque<std::optional<std::string>> scriptFolderAnswers;
  std::deque<Visit> visits;
  std::chrono::milliseconds waitLimit{kDefaultWaitLimitMs};
};

AutomationState& state() {
  static AutomationState instance;
  return instance;
}

// Puts this layer's script lines into the state's queues (the lock is held). Lines of a dialog
// that follow each other directly, with the same title, are one visit.
void queueLines(AutomationState& s, std::vector<kvn::ui_automation::UiScriptLine> lines) {
  int lastDialogLine = -1;
  for (kvn::ui_automation::UiScriptLine& line : lines) {
    const Fields& fields = line.fields;
    if (line.kind == "message-box") {
      s.scriptMessageAnswers.push_back(kvn::ui_automation::answerNamed(fields[0]));
    } else if (line.kind == "folder") {
      s.scriptFolderAnswers.push_back(fields[0] == "cancel"
                                          ? std::optional<std::string>()
                                          : std::optional<std::string>(fields[0]));
    } else if (line.kind == "dialog") {
      Fields action(fields.begin() + 1, fields.end());
      if (lastDialogLine == line.number - 1 && !s.visits.empty() &&
          s.visits.back().title == fields[0]) {
        s.visits.back().actions.push_back(std::move(action));
      } else {
        s.visits.push_back(Visit{fields[0], {std::move(action)}});
      }
      lastDialogLine = line.number;
    }
  }
}

const std::vector<std::string_view> kLayerKinds = {"message-box", "folder", "dialog"};

// Takes this layer's lines of the environment's script once.
void loadEnvironmentOnce(AutomationState& s) {
  if (s.scriptLoaded) {
    return;
  }
  s.scriptLoaded = true;
  queueLines(s, kvn::ui_automation::EnvironmentScript::instance().take(kLayerKinds));
}

detail::WindowRecord* controlRecord(HWND dialog, int id) {
  return detail::recordOf(GetDlgItem(dialog, id));
}

template <typename T>
T* controlWidget(HWND dialog, int id) {
  detail::WindowRecord* record = controlRecord(dialog, id);
  if (record == nullptr || !record->widget) {
    return nullptr;
  }
  return qobject_cast<T*>(record->widget.data());
}

bool clickRow(HWND dialog, int id, int row, bool twice) {
  auto* tree = controlWidget<QTreeWidget>(dialog, id);
  if (tree == nullptr || !tree->isEnabled() || row >= tree->topLevelItemCount()) {
    return false;
  }
  QPoint at;
  if (row >= 0) {
    QTreeWidgetItem* item = tree->topLevelItem(row);
    tree->scrollToItem(item);
    at = tree->visualItemRect(item).center();
  } else {
    at = QPoint(tree->viewport()->width() / 2, tree->viewport()->height() - 2);
  }
  QWidget* viewport = tree->viewport();
  tree->setFocus(Qt::MouseFocusReason);
  if (twice) {
    kvn::ui_automation::sendDoubleClick(*viewport, at);
  } else {
    kvn::ui_automation::sendClick(*viewport, at);
  }
  return true;
}

int numberField(const Fields& action, size_t at, bool* ok) {
  if (at >= action.size() || action[at].empty()) {
    *ok = false;
    return 0;
  }
  char* end = nullptr;
  long value = std::strtol(action[at].c_str(), &end, 10);
  *ok = *ok && end != nullptr && *end == '\0';
  return static_cast<int>(value);
}

bool runAction(HWND dialog, const Fields& action) {
  const std::string& verb = action[0];
  if (verb == "close") {
    return automation::CloseBox(dialog);
  }
  if (verb == "png") {
    return action.size() >= 2 && automation::RenderToPng(dialog, action[1]);
  }
  if (verb == "key") {
    return action.size() >= 2 && automation::PressKey(dialog, action[1]);
  }
  bool ok = true;
  int id = numberField(action, 1, &ok);
  if (verb == "click") {
    return ok && automation::Click(dialog, id);
  }
  if (verb == "text") {
    return ok && automation::SetText(dialog, id, action.size() >= 3 ? action[2] : "");
  }
  int number = numberField(action, 2, &ok);
  if (!ok) {
    return false;
  }
  if (verb == "row") {
    return automation::ChooseRow(dialog, id, number);
  }
  if (verb == "dblclick") {
    return automation::DoubleClickRow(dialog, id, number);
  }
  if (verb == "track") {
    return automation::MoveTrackBar(dialog, id, number);
  }
  return false;
}

std::string joined(const Fields& action) {
  std::string text;
  for (const std::string& field : action) {
    text += (text.empty() ? "" : " ") + field;
  }
  return text;
}

void runVisit(HWND dialog, const Visit& visit);
std::optional<Visit> takeVisit(const std::string& title);

// How often a `wait` action looks at its control: soon enough that a scripted run's end is not
// drawn out by the script (a look is a few field reads).
constexpr int kWaitPollMs = 2;

std::chrono::milliseconds waitLimit() {
  std::lock_guard guard(state().lock);
  return state().waitLimit;
}

// Whether control `id` of the dialog can be used (and, when `text` is given, shows that text).
bool controlReady(HWND dialog, int id, const std::string* text) {
  detail::WindowRecord* record = controlRecord(dialog, id);
  if (record == nullptr || !record->widget || !record->widget->isEnabled()) {
    return false;
  }
  return text == nullptr || WindowText(GetDlgItem(dialog, id)) == *text;
}

void runVisitFrom(HWND dialog, std::shared_ptr<const Visit> visit, size_t next,
                  std::chrono::steady_clock::time_point waitingSince);

// Runs a `wait` action: answers true when the visit may go on now; otherwise it goes on later
// by itself (once the control is ready, or with the next action when the wait gives up).
bool waitAction(HWND dialog, const std::shared_ptr<const Visit>& visit, size_t at,
                std::chrono::steady_clock::time_point waitingSince) {
  const Fields& action = visit->actions[at];
  bool ok = true;
  const int id = numberField(action, 1, &ok);
  if (!ok) {
    std::fprintf(stderr, "ui script: \"%s\" failed in dialog \"%s\"\n", joined(action).c_str(),
                 visit->title.c_str());
    return true;
  }
  const std::string* text = action.size() >= 3 ? &action[2] : nullptr;
  if (controlReady(dialog, id, text)) {
    return true;
  }
  const auto now = std::chrono::steady_clock::now();
  const std::chrono::milliseconds limit = waitLimit();
  if (now - waitingSince >= limit) {
    std::fprintf(stderr, "ui script: gave up \"%s\" in dialog \"%s\" after %lld ms\n",
                 joined(action).c_str(), visit->title.c_str(),
                 static_cast<long long>(limit.count()));
    return true;
  }
  QTimer::singleShot(kWaitPollMs, [dialog, visit, at, waitingSince] {
    runVisitFrom(dialog, visit, at, waitingSince);
  });
  return false;
}

// Runs the visit's actions from `next` on; a `wait` that must wait hands the rest to a timer, so
// the dialog keeps working meanwhile.
void runVisitFrom(HWND dialog, std::shared_ptr<const Visit> visit, size_t next,
                  std::chrono::steady_clock::time_point waitingSince) {
  for (size_t at = next; at < visit->actions.size(); ++at) {
    const Fields& action = visit->actions[at];
    if (!IsWindow(dialog)) {
      std::fprintf(stderr, "ui script: dialog \"%s\" closed before \"%s\"\n", visit->title.c_str(),
                   joined(action).c_str());
      return;
    }
    if (action[0] == "wait") {
      if (at != next) {
        waitingSince = std::chrono::steady_clock::now();
      }
      if (!waitAction(dialog, visit, at, waitingSince)) {
        return;
      }
      continue;
    }
    if (!runAction(dialog, action)) {
      std::fprintf(stderr, "ui script: \"%s\" failed in dialog \"%s\"\n", joined(action).c_str(),
                   visit->title.c_str());
    }
  }
  // Still open (a message box came between): the next visit of this dialog goes on with it.
  if (IsWindow(dialog) && IsWindowVisible(dialog)) {
    if (std::optional<Visit> following = takeVisit(visit->title)) {
      QTimer::singleShot(0, [dialog, run = *following] { runVisit(dialog, run); });
    }
  }
}

void runVisit(HWND dialog, const Visit& visit) {
  runVisitFrom(dialog, std::make_shared<const Visit>(visit), 0, std::chrono::steady_clock::now());
}

std::optional<Visit> takeVisit(const std::string& title) {
  AutomationState& s = state();
  std::lock_guard guard(s.lock);
  for (auto it = s.visits.begin(); it != s.visits.end(); ++it) {
    if (it->title == title) {
      Visit visit = std::move(*it);
      s.visits.erase(it);
      return visit;
    }
  }
  return std::nullopt;
}

}  // namespace

namespace detail {

void modalStarted(HWND dialog) {
  AutomationState& s = state();
  std::function<void(HWND)> hook;
  {
    std::lock_guard guard(s.lock);
    hook = s.hook;
    if (!hook) {
      loadEnvironmentOnce(s);
    }
  }
  std::optional<Visit> visit;
  if (!hook) {
    visit = takeVisit(WindowText(dialog));
  }
  if (hook) {
    QTimer::singleShot(0, [hook, dialog] {
      if (IsWindow(dialog)) {
        hook(dialog);
      }
    });
  } else if (visit) {
    QTimer::singleShot(0, [dialog, run = *visit] { runVisit(dialog, run); });
  }
}

std::optional<int> scriptedMessageBoxAnswer(const std::string& /*caption*/, UINT /*type*/) {
  AutomationState& s = state();
  std::lock_guard guard(s.lock);
  loadEnvironmentOnce(s);
  for (auto* answers : {&s.messageAnswers, &s.scriptMessageAnswers}) {
    if (!answers->empty()) {
      int answer = answers->front();
      answers->pop_front();
      return answer;
    }
  }
  return std::nullopt;
}

std::optional<std::optional<std::string>> scriptedFolderAnswer() {
  AutomationState& s = state();
  std::lock_guard guard(s.lock);
  loadEnvironmentOnce(s);
  for (auto* answers : {&s.folderAnswers, &s.scriptFolderAnswers}) {
    if (!answers->empty()) {
      auto answer = answers->front();
      answers->pop_front();
      return answer;
    }
  }
  return std::nullopt;
}

void recordMessageBox(automation::MessageBoxShown shown) {
  AutomationState& s = state();
  std::lock_guard guard(s.lock);
  s.messageBoxes.push_back(std::move(shown));
}

}  // namespace detail

namespace automation {

HWND FindDialog(const std::string& title) {
  return reinterpret_cast<HWND>(detail::callOnGuiThread([&]() -> LRESULT {
    std::vector<HWND> all = detail::liveWindows();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
      detail::WindowRecord* record = detail::recordOf(*it);
      if (record != nullptr && record->isDialog && !record->destroying && record->widget &&
          record->widget->isVisible() && record->text == title) {
        return reinterpret_cast<LRESULT>(*it);
      }
    }
    return 0;
  }));
}

HWND FindControl(HWND dialog, int id) {
  return GetDlgItem(dialog, id);
}

bool SetText(HWND dialog, int id, const std::string& text) {
  return detail::callOnGuiThread([&]() -> LRESULT {
           detail::WindowRecord* record = controlRecord(dialog, id);
           if (record == nullptr || !record->widget || !record->widget->isEnabled()) {
             return false;
           }
           if (auto* line = qobject_cast<QLineEdit*>(record->widget.data()); line != nullptr) {
             if (line->isReadOnly()) {
               return false;
             }
             line->setFocus(Qt::OtherFocusReason);
             line->selectAll();
             line->insert(QString::fromStdString(text));  // as typed: the length limit applies
             return true;
           }
           if (auto* multi = qobject_cast<QPlainTextEdit*>(record->widget.data());
               multi != nullptr) {
             if (multi->isReadOnly()) {
               return false;
             }
             multi->setFocus(Qt::OtherFocusReason);
             multi->selectAll();
             multi->insertPlainText(QString::fromStdString(text));
             return true;
           }
           return false;
         }) != 0;
}

bool Click(HWND dialog, int id) {
  return detail::callOnGuiThread([&]() -> LRESULT {
           auto* button = controlWidget<QAbstractButton>(dialog, id);
           if (button == nullptr || !button->isEnabled() || !button->isVisible()) {
             return false;
           }
           button->click();
           return true;
         }) != 0;
}

bool ChooseRow(HWND dialog, int id, int row) {
  return detail::callOnGuiThread([&]() -> LRESULT {
           if (auto* box = controlWidget<QComboBox>(dialog, id); box != nullptr) {
             if (!box->isEnabled() || row < 0 || row >= box->count()) {
               return false;
             }
             box->setCurrentIndex(row);
             emit box->activated(row);
             return true;
           }
           return clickRow(dialog, id, row, false);
         }) != 0;
}

bool DoubleClickRow(HWND dialog, int id, int row) {
  return detail::callOnGuiThread([&]() -> LRESULT { return clickRow(dialog, id, row, true); }) != 0;
}

bool MoveTrackBar(HWND dialog, int id, int position) {
  return detail::callOnGuiThread([&]() -> LRESULT {
           auto* slider = controlWidget<QSlider>(dialog, id);
           if (slider == nullptr || !slider->isEnabled()) {
             return false;
           }
           slider->setSliderDown(true);
           slider->setSliderPosition(position);
           slider->setSliderDown(false);
           return true;
         }) != 0;
}

bool PressKey(HWND dialog, const std::string& key) {
  // Each key with the text a keyboard gives it, as views search by the text of a key.
  struct Key {
    const char* name;
    Qt::Key code;
    const char* text;
  };
  static const Key kKeys[] = {{"escape", Qt::Key_Escape, "\x1b"},
                              {"return", Qt::Key_Return, "\r"},
                              {"up", Qt::Key_Up, ""},
                              {"down", Qt::Key_Down, ""},
                              {"left", Qt::Key_Left, ""},
                              {"right", Qt::Key_Right, ""},
                              {"space", Qt::Key_Space, " "},
                              {"tab", Qt::Key_Tab, "\t"},
                              {"home", Qt::Key_Home, ""},
                              {"end", Qt::Key_End, ""}};
  const Key* pressed = nullptr;
  for (const Key& k : kKeys) {
    if (key == k.name) {
      pressed = &k;
    }
  }
  if (pressed == nullptr) {
    return false;
  }
  return detail::callOnGuiThread([&]() -> LRESULT {
           detail::WindowRecord* record = detail::recordOf(dialog);
           if (record == nullptr || !record->widget) {
             return false;
           }
           QWidget* target = record->widget->focusWidget();
           if (target == nullptr) {
             target = record->widget;
           }
           const QString text = QString::fromLatin1(pressed->text);
           QPointer<QWidget> window = target->window();
           kvn::ui_automation::sendKey(*window, QEvent::KeyPress, pressed->code, Qt::NoModifier,
                                       text);
           if (window && IsWindow(dialog)) {
             kvn::ui_automation::sendKey(*window, QEvent::KeyRelease, pressed->code, Qt::NoModifier,
                                         text);
           }
           return true;
         }) != 0;
}

bool CloseBox(HWND window) {
  return detail::callOnGuiThread([&]() -> LRESULT {
           detail::WindowRecord* record = detail::recordOf(window);
           if (record == nullptr || !record->widget || !record->widget->isWindow()) {
             return false;
           }
           record->widget->close();  // the close event becomes WM_CLOSE
           return true;
         }) != 0;
}

bool ChooseMenuItem(HWND window, int id) {
  return detail::callOnGuiThread([&]() -> LRESULT {
           detail::WindowRecord* record = detail::recordOf(window);
           if (record == nullptr || !record->widget) {
             return false;
           }
           for (QAction* action : record->widget->findChildren<QAction*>()) {
             if (action->data().isValid() && action->data().toInt() == id) {
               if (!action->isEnabled()) {
                 return false;
               }
               action->trigger();
               return true;
             }
           }
           return false;
         }) != 0;
}

bool RenderToPng(HWND window, const std::string& path) {
  return detail::callOnGuiThread([&]() -> LRESULT {
           detail::WindowRecord* record = detail::recordOf(window);
           if (record == nullptr || !record->widget) {
             return false;
           }
           return kvn::ui_automation::saveWindowPng(*record->widget, path);
         }) != 0;
}

void AnswerMessageBox(int result) {
  std::lock_guard guard(state().lock);
  state().messageAnswers.push_back(result);
}

void AnswerFolderBrowser(std::optional<std::string> folder) {
  std::lock_guard guard(state().lock);
  state().folderAnswers.push_back(std::move(folder));
}

void SetModalHook(std::function<void(HWND dialog)> hook) {
  std::lock_guard guard(state().lock);
  state().hook = std::move(hook);
}

std::vector<MessageBoxShown> MessageBoxesShown() {
  std::lock_guard guard(state().lock);
  return state().messageBoxes;
}

void UseScript(const std::string& scriptText) {
  kvn::ui_automation::UiScriptReading reading =
      kvn::ui_automation::readUiScript(scriptText, kvn::ui_automation::thisProgram());
  for (const std::string& error : reading.errors) {
    std::fprintf(stderr, "ui script: %s (left out)\n", error.c_str());
  }
  std::vector<kvn::ui_automation::UiScriptLine> lines;
  for (kvn::ui_automation::UiScriptLine& line : reading.lines) {
    for (std::string_view kind : kLayerKinds) {
      if (line.kind == kind) {
        lines.push_back(std::move(line));
        break;
      }
    }
  }
  std::lock_guard guard(state().lock);
  AutomationState& s = state();
  s.scriptLoaded = true;
  s.scriptMessageAnswers.clear();
  s.scriptFolderAnswers.clear();
  s.visits.clear();
  queueLines(s, std::move(lines));
}

void SetScriptWaitLimit(std::chrono::milliseconds limit) {
  std::lock_guard guard(state().lock);
  state().waitLimit = limit;
}

bool ScriptFinished() {
  std::lock_guard guard(state().lock);
  const AutomationState& s = state();
  return s.scriptMessageAnswers.empty() && s.scriptFolderAnswers.empty() && s.visits.empty();
}

}  // namespace automation
}  // namespace kvn::win32ui
