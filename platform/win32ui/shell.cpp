// Message boxes and the folder browser on Qt's own dialogs.
#include "platform/win32ui/shell.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <cstring>

#include "platform/automation/message_box_answers.h"
#include "platform/win32ui/automation.h"
#include "platform/win32ui/message_loop.h"
#include "platform/win32ui/message_numbers.h"
#include "platform/win32ui/window_record.h"

namespace kvn::win32ui {

struct ItemIdList {
  std::string path;
};

namespace {

using Button = QMessageBox::StandardButton;

struct Choice {
  Button button;
  int id;
};

std::vector<Choice> choicesOf(UINT type) {
  std::vector<Choice> choices;
  for (const int id : kvn::ui_automation::resultsOfStyle(static_cast<int>(type & MB_TYPEMASK))) {
    choices.push_back({kvn::ui_automation::buttonOf(id), id});
  }
  return choices;
}

QMessageBox::Icon iconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
      return QMessageBox::Critical;
    case MB_ICONQUESTION:
      return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
      return QMessageBox::Warning;
    case MB_ICONASTERISK:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

// Owned by a window of another process: stay above it, as an owned window does.
void keepAboveForeignOwner(QWidget& widget, HWND owner) {
  if (detail::foreignIdOf(owner)) {
    widget.setWindowFlag(Qt::WindowStaysOnTopHint);
  }
}

QWidget* localWidgetOf(HWND owner) {
  detail::WindowRecord* record = detail::recordOf(owner);
  if (record == nullptr || record->foreign || !record->widget) {
    return nullptr;
  }
  return record->widget->window();
}

}  // namespace

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  if (!HasGui()) {
    return 0;
  }
  return static_cast<int>(detail::callOnGuiThread([&]() -> LRESULT {
    std::vector<Choice> choices = choicesOf(type);
    QMessageBox box(localWidgetOf(owner));
    std::string title = caption != nullptr ? caption : "Error";
    box.setWindowTitle(QString::fromStdString(title));
    box.setText(QString::fromUtf8(text != nullptr ? text : ""));
    box.setIcon(iconOf(type));
    box.setWindowModality(Qt::ApplicationModal);
    keepAboveForeignOwner(box, owner);
    for (const Choice& choice : choices) {
      box.addButton(choice.button);
    }
    size_t defaultIndex = (type & MB_DEFMASK) >> 8;
    box.setDefaultButton(choices[std::min(defaultIndex, choices.size() - 1)].button);
    bool hasCancel = false;
    for (const Choice& choice : choices) {
      hasCancel = hasCancel || choice.id == IDCANCEL;
    }
    if (hasCancel) {
      box.setEscapeButton(QMessageBox::Cancel);
    } else if (choices.size() == 1) {
      box.setEscapeButton(QMessageBox::Ok);
    }
    if (std::optional<int> answer = detail::scriptedMessageBoxAnswer(title, type)) {
      kvn::ui_automation::answerBox(box, *answer);
    }
    int answer = IDCANCEL;
    {
      detail::ForeignLoopScope scope;
      box.exec();
    }
    for (const Choice& choice : choices) {
      if (box.clickedButton() == box.button(choice.button)) {
        answer = choice.id;
      }
    }
    if (box.clickedButton() == nullptr) {
      answer = hasCancel ? IDCANCEL : choices.front().id;
    }
    detail::recordMessageBox({text != nullptr ? text : "", title, type, owner, answer});
    return answer;
  }));
}

PIDLIST_ABSOLUTE SHBrowseForFolder(BROWSEINFO* info) {
  if (info == nullptr || !HasGui()) {
    return nullptr;
  }
  return reinterpret_cast<PIDLIST_ABSOLUTE>(detail::callOnGuiThread([&]() -> LRESULT {
    std::optional<std::string> chosen;
    if (auto scripted = detail::scriptedFolderAnswer()) {
      chosen = *scripted;
    } else {
      QFileDialog dialog(localWidgetOf(info->hwndOwner),
                         QString::fromUtf8(info->lpszTitle != nullptr ? info->lpszTitle : ""));
      dialog.setFileMode(QFileDialog::Directory);
      dialog.setOption(QFileDialog::ShowDirsOnly);
      dialog.setOption(QFileDialog::DontUseNativeDialog);
      dialog.setDirectory(info->pidlRoot != nullptr ? QString::fromStdString(info->pidlRoot->path)
                                                    : QDir::homePath());
      dialog.setWindowModality(Qt::ApplicationModal);
      keepAboveForeignOwner(dialog, info->hwndOwner);
      detail::ForeignLoopScope scope;
      if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        chosen = QDir::toNativeSeparators(dialog.selectedFiles().front()).toStdString();
      }
    }
    if (!chosen || chosen->empty()) {
      return 0;
    }
    if (info->pszDisplayName != nullptr) {
      std::string name = QDir(QString::fromStdString(*chosen)).dirName().toStdString();
      size_t count = std::min(name.size(), static_cast<size_t>(MAX_PATH - 1));
      std::memcpy(info->pszDisplayName, name.data(), count);
      info->pszDisplayName[count] = '\0';
    }
    return reinterpret_cast<LRESULT>(new ItemIdList{*chosen});
  }));
}

BOOL SHGetPathFromIDList(PIDLIST_ABSOLUTE item, char* path) {
  if (path == nullptr) {
    return FALSE;
  }
  path[0] = '\0';
  if (item == nullptr || item->path.empty() || item->path.size() >= static_cast<size_t>(MAX_PATH)) {
    return FALSE;
  }
  std::memcpy(path, item->path.c_str(), item->path.size() + 1);
  return TRUE;
}

std::string PathOfIDList(PIDLIST_ABSOLUTE item) {
  return item != nullptr ? item->path : "";
}

void ILFree(PIDLIST_ABSOLUTE item) {
  delete item;
}

}  // namespace kvn::win32ui
