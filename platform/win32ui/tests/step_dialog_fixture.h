#pragma once
// A dialog of the shape of the writer's first step (354 x 202 units, name box 209, folder box
// 210, Browse 216, accept 1, Cancel 2, two radio groups, a track bar with its number box), the
// resources it uses, and a dialog procedure that records what reaches it.
#include <string>
#include <vector>

#include "platform/win32ui/dialog.h"
#include "platform/win32ui/message_numbers.h"
#include "platform/win32ui/resources.h"

namespace kvn::win32ui::test {

inline constexpr int kStepDialog = 204;
inline constexpr int kNameBox = 209;
inline constexpr int kFolderBox = 210;
inline constexpr int kBrowse = 216;
inline constexpr int kBmp = 217;
inline constexpr int kJpeg = 211;
inline constexpr int kFast = 212;
inline constexpr int kSlow = 213;
inline constexpr int kQuality = 218;
inline constexpr int kQualityBox = 219;
inline constexpr int kSidePicture = 208;
inline constexpr int kProgramIcon = 211;
inline constexpr UINT_PTR kTickTimer = 666;

// The program's resources: the step dialog, its side picture and the program icon.
const ResourceModule& stepResources();

// One message as the dialog procedure saw it.
struct Seen {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

// What the recording procedure keeps; passed as the dialog's creation parameter.
struct StepRecord {
  std::vector<Seen> seen;
  std::string name;          // box 209 when accepted
  std::string folder;        // box 210
  int quality = 0;           // box 219 when accepted
  bool jpeg = false;         // radio 211 when accepted
  bool fast = false;         // radio 212 when accepted
  int ticks = 0;             // WM_TIMER 666 seen
  bool acceptWaits = false;  // accept waits for the first timer tick
  bool acceptPending = false;

  // The WM_COMMAND notifications seen, as (id, code).
  std::vector<std::pair<int, int>> commands() const;
  // The track bar codes seen in WM_HSCROLL, with their positions.
  std::vector<std::pair<int, int>> scrolls() const;
};

// Starts the 100 ms timer 666, fills the boxes, checks 217 and 213, disables the accept button
// until the name box holds a name; Browse asks the folder browser; accept checks the name and
// ends with 1; Cancel ends with 2; the track bar writes its position into 219.
INT_PTR stepDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// A codec picker of the writer's shape: report list 201, drop-down list 232, Back 226.
inline constexpr int kPickerDialog = 219;
inline constexpr int kCodecList = 201;
inline constexpr int kFormatList = 232;
inline constexpr int kBack = 226;

struct PickerRecord {
  std::vector<Seen> seen;
  std::vector<UINT> notices;     // WM_NOTIFY codes from the list
  std::vector<int> clickedRows;  // iItem of NM_CLICK / NM_DBLCLK
  std::vector<WORD> keys;        // LVN_KEYDOWN keys
  int chosenRow = -1;            // the focused row when accepted
  int format = -1;               // the drop-down list's selection when accepted
  int formatChanges = 0;         // CBN_SELCHANGE seen
};

// Fills the list (UNCOMPRESSED and four codecs, row 0 chosen) and the format list (row 0).
INT_PTR pickerDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace kvn::win32ui::test
