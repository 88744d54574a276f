// The predefined control classes by name, and the notifications controls send their parent.
#include "platform/win32ui/controls.h"

#include <algorithm>
#include <cstring>

#include "platform/win32ui/message_loop.h"
#include "platform/win32ui/message_numbers.h"

namespace kvn::win32ui::detail {

namespace {

using Maker = std::unique_ptr<Control> (*)(WindowRecord*, QWidget*);

// The lower-case name is the lookup key and must be written in lower case here. The spelling is
// what ends up in the window record.
struct PredefinedClass {
  const char* lowerName;
  const char* spelling;  // as the class is known
  Maker maker;
};

const PredefinedClass kClasses[] = {
    {"button", "Button", makeButton},
    {"edit", "Edit", makeEdit},
    {"static", "Static", makeStatic},
    {"msctls_progress32", "msctls_progress32", makeProgressBar},
    {"msctls_trackbar32", "msctls_trackbar32", makeTrackBar},
    {"combobox", "ComboBox", makeComboBox},
    {"syslistview32", "SysListView32", makeListView},
};

// Compares a lower-cased copy of the name with the table, so "BUTTON" and "button" find the same
// entry. The pointer leads into the static table and stays valid; an unknown name gives null.
const PredefinedClass* predefined(const std::string& className) {
  std::string key = className;
  std::transform(key.begin(), key.end(), key.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const PredefinedClass& entry : kClasses) {
    if (key == entry.lowerName) {
      return &entry;
    }
  }
  return nullptr;
}

}  // namespace

bool isPredefinedClass(const std::string& className) {
  return predefined(className) != nullptr;
}

std::unique_ptr<Control> makeControl(const std::string& className, WindowRecord* record,
                                     QWidget* parent) {
  const PredefinedClass* entry = predefined(className);
  if (entry == nullptr || record == nullptr) {
    return nullptr;
  }
  // Set before the maker runs, and from the table rather than the caller's text: other code
  // compares className exactly, as radioGroupOf does with "Button".
  record->className = entry->spelling;
  return entry->maker(record, parent);
}

LRESULT copyText(const std::string& text, char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) {
    return 0;
  }
  // One byte is kept for the terminator: ten bytes of text and a buffer of 4 copy 3 bytes and
  // answer 3.
  size_t count = std::min(text.size(), size - 1);
  std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
  return static_cast<LRESULT>(count);
}

QString withoutMnemonics(const std::string& text) {
  QString shown;
  QString source = QString::fromStdString(text);
  for (int i = 0; i < source.size(); ++i) {
    // Skips the mark and takes the next character unseen, which is how "&&" leaves one "&". A lone
    // "&" at the very end has nothing to mark and is kept.
    if (source[i] == '&' && i + 1 < source.size()) {
      ++i;
    }
    shown += source[i];
  }
  return shown;
}

// Sends nothing for a control without a parent or one being destroyed. The id travels in the low
// word and the code in the high word.
void notifyParentCommand(HWND control, UINT code) {
  WindowRecord* record = recordOf(control);
  if (record == nullptr || record->parent == nullptr || record->destroying) {
    return;
  }
  SendMessage(record->parent, WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(record->id), code),
              reinterpret_cast<LPARAM>(control));
}

// Fills in only the sender's handle and id; the caller must have set the notification code and any
// fields that follow the header. Answers what the parent answers, or 0 when nothing was sent.
LRESULT notifyParent(HWND control, NMHDR* header) {
  WindowRecord* record = recordOf(control);
  if (record == nullptr || record->parent == nullptr || record->destroying) {
    return 0;
  }
  header->hwndFrom = control;
  header->idFrom = static_cast<UINT_PTR>(record->id);
  return SendMessage(record->parent, WM_NOTIFY, static_cast<WPARAM>(record->id),
                     reinterpret_cast<LPARAM>(header));
}

void notifyParentScroll(HWND control, bool vertical, WORD code, int position) {
  WindowRecord* record = recordOf(control);
  if (record == nullptr || record->parent == nullptr || record->destroying) {
    return;
  }
  SendMessage(record->parent, vertical ? WM_VSCROLL : WM_HSCROLL,
              MAKEWPARAM(code, static_cast<unsigned>(position)), reinterpret_cast<LPARAM>(control));
}

// The group is found by position among the parent's children, so creation order decides it. With
// WS_GROUP on children 2 and 5, a button at 3 gets the auto radio buttons among 2 to 4.
std::vector<HWND> radioGroupOf(HWND button) {
  WindowRecord* record = recordOf(button);
  WindowRecord* parent = record != nullptr ? recordOf(record->parent) : nullptr;
  if (parent == nullptr) {
    return {};
  }
  const auto& siblings = parent->children;
  auto at = std::find(siblings.begin(), siblings.end(), button);
  if (at == siblings.end()) {
    return {};
  }
  size_t index = static_cast<size_t>(at - siblings.begin());
  size_t first = index;
  // Starts at the button itself, which may carry WS_GROUP. With no such mark before it, the group
  // begins at the first child.
  while (first > 0) {
    WindowRecord* c = recordOf(siblings[first]);
    if (c != nullptr && (c->style & WS_GROUP)) {
      break;
    }
    --first;
  }
  std::vector<HWND> group;
  for (size_t i = first; i < siblings.size(); ++i) {
    WindowRecord* c = recordOf(siblings[i]);
    if (c == nullptr) {
      continue;
    }
    // The first control's own WS_GROUP opens the group, so only a later one ends it.
    if (i > first && (c->style & WS_GROUP)) {
      break;
    }
    if (c->className == "Button" && (c->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON) {
      group.push_back(siblings[i]);
    }
  }
  return group;
}

}  // namespace kvn::win32ui::detail
