// The writer's dialogs under a real window manager (a private X server with openbox), shown
// modally as the job runner shows them: the buttons their frames draw and the focus. A step
// dialog or codec picker has a close box only; the progress dialog minimise and close (openbox
// adds a button in the place of maximise beside any minimise button and refuses the action).
// Pictures of the frames are saved beside the other test pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <string>

#include "platform/win32ui/win32ui.h"
#include "platform/win32ui/window_record.h"
#include "tests/support/desktop_session.h"
#include "tests/support/window_frame.h"
#include "writer/dialogs/dialog_ids.h"
#include "writer/dialogs/dialog_resources.h"

namespace kvn::writer {
namespace {

using namespace win32ui;

HWND shownDialog = nullptr;

INT_PTR quietDialogProc(HWND dialog, UINT msg, WPARAM, LPARAM) {
  if (msg == WM_INITDIALOG) {
    shownDialog = dialog;
    return TRUE;
  }
  return FALSE;
}

LRESULT ownerProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(window, msg, wParam, lParam);
}

TEST(WriterDialogsDesktop, StepDialogsHaveOnlyACloseBoxAndTheProgressDialogNoMaximise) {
  kvn::test::DesktopSession* session = kvn::test::desktopSession();
  if (!session) {
    GTEST_SKIP() << "no X server with a window manager could be started";
  }
  // Stands in for the wizard window, the owner the writer gives its dialogs.
  WNDCLASSEX fields;
  fields.lpfnWndProc = ownerProc;
  fields.lpszClassName = "KvnWizardStandIn";
  ASSERT_NE(RegisterClassEx(&fields), 0);
  HWND owner =
      CreateWindowEx(0, "KvnWizardStandIn", "Korvane Wizard", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100,
                     100, 480, 300, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  const struct {
    int id;
    bool minimise;
    const char* picture;
  } cases[] = {
      {ids::kImageStep, false, "desktop-frame-writer-step"},
      {ids::kVideoPicker, false, "desktop-frame-writer-picker"},
      {ids::kProgress, true, "desktop-frame-writer-progress"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picture);
    bool inspected = false;
    const auto inspect = [&](QWidget* widget) {
      const unsigned long id = static_cast<unsigned long>(widget->windowHandle()->winId());
      ASSERT_TRUE(kvn::test::waitUntilFramed(session->display(), id));
      inspected = true;
      const auto buttons = kvn::test::titleButtons(session->display(), id);
      ASSERT_TRUE(buttons.has_value());
      const std::string actions = session->windowProperty(id, "_NET_WM_ALLOWED_ACTIONS");
      EXPECT_NE(actions.find("_NET_WM_ACTION_CLOSE"), std::string::npos) << actions;
      EXPECT_EQ(actions.find("MAXIMIZE"), std::string::npos) << actions;
      EXPECT_EQ(actions.find("MINIMIZE") != std::string::npos, c.minimise) << actions;
      if (c.minimise) {
        EXPECT_GE(buttons->afterTitle, 2) << "minimise and close";
      } else {
        EXPECT_EQ(buttons->afterTitle, 1) << "the close box only";
      }
      EXPECT_TRUE(kvn::test::waitUntilActive(session->display(), id)) << "it has no focus";
      kvn::test::saveFramePicture(*widget, c.picture);
    };
    shownDialog = nullptr;
    QTimer::singleShot(0, [&] {
      detail::WindowRecord* record = detail::recordOf(shownDialog);
      ASSERT_NE(record, nullptr);
      inspect(record->widget);
      EndDialog(shownDialog, IDCANCEL);
    });
    EXPECT_EQ(DialogBoxParam(&writerResources(), MAKEINTRESOURCE(c.id), owner, quietDialogProc, 0),
              IDCANCEL);
    EXPECT_TRUE(inspected);
  }
  DestroyWindow(owner);
  UnregisterClass("KvnWizardStandIn", nullptr);
}

}  // namespace
}  // namespace kvn::writer
