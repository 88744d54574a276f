#include "writer/dialogs/first_step_dialog.h"

#include <string>

#include "platform/win32ui/win32ui.h"
#include "writer/dialogs/dialog_ids.h"
#include "writer/dialogs/dialog_resources.h"
#include "writer/dialogs/dialog_text.h"

namespace kvn::writer {

using namespace win32ui;

namespace {

// One group of two option buttons and the StepState field it sets.
struct OptionPair {
  int firstId;
  int secondId;
  int StepState::*field;
  int firstValue;
  int secondValue;
};

// The option groups of each first step (the image dialog's format is read on accept only).
std::vector<OptionPair> optionPairsOf(SmjsAction action) {
  switch (action) {
    case SmjsAction::smjs_image:
      return {{ids::kOption1, ids::kOption2, &StepState::image_as_jpeg, 0, 1}};
    case SmjsAction::smjs_audio:
      return {{ids::kOption1, ids::kOption2, &StepState::extract_to_mp3, 0, 1}};
    case SmjsAction::smjs_video:
      return {{ids::kOption1, ids::kOption2, &StepState::include_audio, 1, 0},
              {ids::kOption3, ids::kOption4, &StepState::fast_mode, 1, 0}};
    case SmjsAction::smjs_joinvideo:
      return {{ids::kOption1, ids::kOption2, &StepState::join_with_audio, 1, 0}};
    case SmjsAction::smjs_joinaudio:
      return {{ids::kOption1, ids::kOption2, &StepState::join_to_mp3, 0, 1}};
    case SmjsAction::smjs_mix:
    default:
      return {{ids::kOption1, ids::kOption2, &StepState::mix_with_video, 1, 0},
              {ids::kOption3, ids::kOption4, &StepState::mix_to_mp3, 0, 1}};
  }
}

constexpr int kNameLimit = 255;
constexpr const char* kVideoTitle = "Korvane Wizard - Extract Video Fragment";
constexpr const char* kJoinVideoTitle = "Korvane Wizard - Join Video Fragments";
constexpr const char* kMixTitle = "Korvane Wizard - Mix Video and Audio";

}  // namespace

bool holdsForbiddenCharacter(const std::string& name) {
  return name.find_first_of("\\/:*?\"<>|") != std::string::npos;
}

FirstStepDialog::FirstStepDialog(SmjsAction action, StepState& state)
    : action_(action), state_(state) {}

int FirstStepDialog::templateOf(SmjsAction action) {
  switch (action) {
    case SmjsAction::smjs_image:
      return ids::kImageStep;
    case SmjsAction::smjs_audio:
      return ids::kAudioStep;
    case SmjsAction::smjs_video:
      return ids::kVideoStep;
    case SmjsAction::smjs_joinvideo:
      return ids::kJoinVideoStep;
    case SmjsAction::smjs_joinaudio:
      return ids::kJoinAudioStep;
    case SmjsAction::smjs_mix:
    default:
      return ids::kMixStep;
  }
}

int FirstStepDialog::show(HWND owner) {
  INT_PTR result = DialogBoxParam(&writerResources(), MAKEINTRESOURCE(templateOf(action_)), owner,
                                  &FirstStepDialog::dialogProc, reinterpret_cast<LPARAM>(this));
  return result == IDOK ? IDOK : IDCANCEL;
}

INT_PTR FirstStepDialog::dialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<FirstStepDialog*>(GetWindowLongPtr(dialog, DWLP_USER));
  if (msg == WM_INITDIALOG) {
    self = reinterpret_cast<FirstStepDialog*>(lParam);
    SetWindowLongPtr(dialog, DWLP_USER, lParam);
    self->dialog_ = dialog;
  }
  return self == nullptr ? FALSE : self->handle(msg, wParam, lParam);
}

INT_PTR FirstStepDialog::handle(UINT msg, WPARAM wParam, LPARAM /*lParam*/) {
  switch (msg) {
    case WM_INITDIALOG:
      onInitDialog();
      return TRUE;
    case WM_HSCROLL:
      onQualityScroll(LOWORD(wParam));
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      if (id == ids::kNameBox) {
        if (code == EN_CHANGE) {
          onNameChanged();
        }
        return TRUE;
      }
      if (id == ids::kBrowse && code == BN_CLICKED) {
        onBrowse();
        return TRUE;
      }
      if (id == IDOK) {
        onAccept();
        return TRUE;
      }
      if (id == IDCANCEL) {
        onCancel();
        return TRUE;
      }
      if ((id == ids::kOption1 || id == ids::kOption2 || id == ids::kOption3 ||
           id == ids::kOption4) &&
          code == BN_CLICKED) {
        onOptionClicked(id);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

void FirstStepDialog::onInitDialog() {
  SetClassLongPtr(
      dialog_, GCLP_HICON,
      reinterpret_cast<LONG_PTR>(LoadIcon(&writerResources(), MAKEINTRESOURCE(ids::kProgramIcon))));
  checkButtonsFromState();
  EnableWindow(GetDlgItem(dialog_, IDOK), FALSE);
  SendDlgItemMessage(dialog_, ids::kNameBox, EM_LIMITTEXT, kNameLimit, 0);
  if (action_ != SmjsAction::smjs_image) {
    // Raises the name-change rule, so a name kept from an earlier visit enables accept again.
    SetDlgItemText(dialog_, ids::kNameBox, state_.output_name.c_str());
  }
  SetDlgItemText(dialog_, ids::kFolderBox, state_.output_folder.c_str());
  updateOptionEnabling();
  updateTitleAndAcceptCaption();
  if (action_ == SmjsAction::smjs_image) {
    SendDlgItemMessage(dialog_, ids::kQualityTrack, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    SendDlgItemMessage(dialog_, ids::kQualityTrack, TBM_SETTICFREQ, 10, 0);
    SendDlgItemMessage(dialog_, ids::kQualityTrack, TBM_SETPOS, TRUE, 95);
    SetDlgItemInt(dialog_, ids::kQualityNumber, 95, FALSE);
    state_.jpeg_quality = 95;
  }
}

void FirstStepDialog::checkButtonsFromState() {
  for (const OptionPair& pair : optionPairsOf(action_)) {
    int checked = pair.secondId;
    if (action_ == SmjsAction::smjs_image || state_.*pair.field == pair.firstValue) {
      checked = pair.firstId;
    }
    CheckDlgButton(dialog_, pair.firstId, checked == pair.firstId ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog_, pair.secondId, checked == pair.secondId ? BST_CHECKED : BST_UNCHECKED);
  }
}

void FirstStepDialog::readButtonsIntoState() {
  for (const OptionPair& pair : optionPairsOf(action_)) {
    if (IsDlgButtonChecked(dialog_, pair.firstId) == BST_CHECKED) {
      state_.*pair.field = pair.firstValue;
    } else if (IsDlgButtonChecked(dialog_, pair.secondId) == BST_CHECKED) {
      state_.*pair.field = pair.secondValue;
    }
  }
}

void FirstStepDialog::onOptionClicked(int id) {
  if (action_ == SmjsAction::smjs_image) {
    return;  // the format is read on accept
  }
  for (const OptionPair& pair : optionPairsOf(action_)) {
    if (id == pair.firstId) {
      state_.*pair.field = pair.firstValue;
    } else if (id == pair.secondId) {
      state_.*pair.field = pair.secondValue;
    }
  }
  updateOptionEnabling();
  updateTitleAndAcceptCaption();
}

void FirstStepDialog::updateOptionEnabling() {
  if (action_ == SmjsAction::smjs_video && state_.fast_allowed == 0) {
    CheckRadioButton(dialog_, ids::kOption3, ids::kOption4, ids::kOption4);
    EnableWindow(GetDlgItem(dialog_, ids::kOption3), FALSE);
    EnableWindow(GetDlgItem(dialog_, ids::kOption4), FALSE);
  }
  if (action_ == SmjsAction::smjs_mix) {
    const BOOL formats = state_.mix_with_video == 1 ? FALSE : TRUE;
    EnableWindow(GetDlgItem(dialog_, ids::kOption3), formats);
    EnableWindow(GetDlgItem(dialog_, ids::kOption4), formats);
  }
}

void FirstStepDialog::updateTitleAndAcceptCaption() {
  std::string title;
  std::string accept = kNextCaption;
  switch (action_) {
    case SmjsAction::smjs_video: {
      const bool audio = state_.include_audio == 1;
      const bool fast = state_.fast_mode == 1;
      const char* steps = audio ? (fast ? "(Step 1 of 2)" : "(Step 1 of 3)")
                                : (fast ? "(Step 1 of 1)" : "(Step 1 of 2)");
      title = std::string(kVideoTitle) + " " + steps;
      if (fast && !audio) {
        accept = kExtractCaption;
      }
      break;
    }
    case SmjsAction::smjs_joinvideo:
      title = std::string(kJoinVideoTitle) +
              (state_.join_with_audio == 1 ? " (Step 1 of 3)" : " (Step 1 of 2)");
      break;
    case SmjsAction::smjs_mix:
      title = std::string(kMixTitle) +
              (state_.mix_with_video == 1 ? " (Step 1 of 3)" : " (Step 1 of 2)");
      break;
    default:
      return;  // the template's title and accept caption stand
  }
  SetWindowText(dialog_, title.c_str());
  SetDlgItemText(dialog_, IDOK, accept.c_str());
}

void FirstStepDialog::onNameChanged() {
  char buffer[kNameLimit + 1] = {};
  GetDlgItemText(dialog_, ids::kNameBox, buffer, sizeof buffer);
  state_.output_name = buffer;
  const bool named = state_.output_name.find_first_not_of(' ') != std::string::npos;
  EnableWindow(GetDlgItem(dialog_, IDOK), named ? TRUE : FALSE);
}

void FirstStepDialog::onBrowse() {
  BROWSEINFO info;
  info.hwndOwner = dialog_;
  info.lpszTitle = "Korvane Wizard - Select Folder";
  PIDLIST_ABSOLUTE folder = SHBrowseForFolder(&info);
  if (folder == nullptr) {
    return;
  }
  // A chosen item without a file-system path leaves the folder as it was.
  const std::string path = PathOfIDList(folder);
  ILFree(folder);
  if (!path.empty()) {
    state_.output_folder = path;
    SetDlgItemText(dialog_, ids::kFolderBox, path.c_str());
  }
}

void FirstStepDialog::onAccept() {
  if (!IsWindowEnabled(GetDlgItem(dialog_, IDOK))) {
    return;
  }
  onNameChanged();
  if (holdsForbiddenCharacter(state_.output_name)) {
    MessageBox(dialog_, "FileName cannot contain special characters!", kWizardCaption, MB_OK);
    return;
  }
  readButtonsIntoState();
  // The output must never replace what the job reads from (the same file, by any name).
  StepState named = state_;
  applyAcceptedOutputNames(action_, named);
  if (namesASourceFile(finalOutputName(action_, named), state_)) {
    MessageBox(dialog_, kSameAsSourceText, kWizardCaption, MB_OK | MB_ICONWARNING);
    return;
  }
  if (action_ == SmjsAction::smjs_image) {
    state_.jpeg_quality =
        static_cast<int>(GetDlgItemInt(dialog_, ids::kQualityNumber, nullptr, FALSE));
  }
  applyAcceptedOutputNames(action_, state_);
  state_.accepted = true;
  EndDialog(dialog_, IDOK);
}

void FirstStepDialog::onCancel() {
  state_.accepted = false;
  EndDialog(dialog_, IDCANCEL);
}

void FirstStepDialog::onQualityScroll(int code) {
  if (action_ != SmjsAction::smjs_image || (code != TB_THUMBTRACK && code != TB_ENDTRACK)) {
    return;
  }
  const int position =
      static_cast<int>(SendDlgItemMessage(dialog_, ids::kQualityTrack, TBM_GETPOS, 0, 0));
  SetDlgItemInt(dialog_, ids::kQualityNumber, position == 0 ? 1 : position, FALSE);
}

}  // namespace kvn::writer
