// Without a Qt application object nothing can be shown: the calls fail as the desktop API's do
// when no window can be made, instead of aborting the process.
#include <gtest/gtest.h>

#include "platform/win32ui/tests/step_dialog_fixture.h"
#include "platform/win32ui/win32ui.h"

namespace kvn::win32ui::test {
namespace {

TEST(Win32uiWithoutGui, WindowsDialogsAndBoxesFail) {
  EXPECT_FALSE(HasGui());
  EXPECT_EQ(CreateWindowEx(0, WC_BUTTON, "OK", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                           nullptr),
            nullptr);
  StepRecord record;
  EXPECT_EQ(DialogBoxParam(&stepResources(), MAKEINTRESOURCE(kStepDialog), nullptr, stepDialogProc,
                           reinterpret_cast<LPARAM>(&record)),
            -1);
  EXPECT_TRUE(record.seen.empty());
  EXPECT_EQ(MessageBox(nullptr, "text", "caption", MB_OK), 0);
  BROWSEINFO info;
  EXPECT_EQ(SHBrowseForFolder(&info), nullptr);
  MSG msg;
  EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), -1);
  // The program's own pictures still load.
  EXPECT_NE(LoadBitmap(&stepResources(), MAKEINTRESOURCE(kSidePicture)), nullptr);
  EXPECT_EQ(LoadBitmap(&stepResources(), MAKEINTRESOURCE(kSidePicture + 1)), nullptr);
}

}  // namespace
}  // namespace kvn::win32ui::test
