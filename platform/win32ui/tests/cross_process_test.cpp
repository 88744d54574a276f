// Across processes: a dialog owned by another process's window found by class and caption, that
// window's caption read and set from here, messages sent to it, and a scripted run of three
// modal dialogs and a message box in a child process.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include "platform/win32ui/automation.h"
#include "platform/win32ui/tests/step_dialog_fixture.h"
#include "platform/win32ui/win32ui.h"
#include "tests/support/temp_dir.h"

namespace kvn::win32ui::test {
namespace {

constexpr int kGenerousMs = 60000;  // only against hangs

// Waits (handling events) until the peer's window is listed.
HWND waitForWindow(const char* className, const char* caption, QProcess& peer) {
  for (int tries = 0; tries < 600; ++tries) {
    if (HWND found = FindWindow(className, caption); found != nullptr) {
      return found;
    }
    if (peer.state() == QProcess::NotRunning) {
      return nullptr;
    }
    peer.waitForReadyRead(100);
  }
  return nullptr;
}

TEST(Win32uiCrossProcess, DialogOwnedByAnotherProcessesWizardWindow) {
  QProcess peer;
  peer.start(QString::fromUtf8(KVN_UI_PEER), {QStringLiteral("owner")});
  ASSERT_TRUE(peer.waitForStarted(kGenerousMs));
  HWND wizard = waitForWindow("ThunderRT6FormDC", "Korvane Wizard", peer);
  ASSERT_NE(wizard, nullptr) << peer.readAllStandardError().toStdString();
  EXPECT_TRUE(IsWindow(wizard));
  char className[64];
  GetClassName(wizard, className, sizeof className);
  EXPECT_STREQ(className, "ThunderRT6FormDC");
  EXPECT_EQ(SendMessage(wizard, WM_USER + 7, 0, 0), 1234);

  // The writer's dialogs take the wizard window as their owner.
  HWND ownerSeen = nullptr;
  automation::SetModalHook([&](HWND dialog) {
    ownerSeen = GetWindow(dialog, GW_OWNER);
    automation::Click(dialog, IDCANCEL);
  });
  StepRecord record;
  INT_PTR result = DialogBoxParam(&stepResources(), MAKEINTRESOURCE(kStepDialog), wizard,
                                  stepDialogProc, reinterpret_cast<LPARAM>(&record));
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(ownerSeen, wizard);

  // Progress through the window's caption, found again by what it was last set to.
  ASSERT_TRUE(SetWindowText(wizard, "0 % copied"));
  EXPECT_EQ(WindowText(wizard), "0 % copied");
  EXPECT_EQ(FindWindow("ThunderRT6FormDC", "0 % copied"), wizard);
  EXPECT_EQ(FindWindow("ThunderRT6FormDC", "Korvane Wizard"), nullptr);
  ASSERT_TRUE(SetWindowText(wizard, "50 % copied"));
  EXPECT_EQ(FindWindow(nullptr, "50 % copied"), wizard);

  EXPECT_TRUE(PostMessage(wizard, WM_CLOSE, 0, 0));
  ASSERT_TRUE(peer.waitForFinished(kGenerousMs));
  EXPECT_EQ(peer.exitCode(), 0);
  EXPECT_FALSE(IsWindow(wizard));
  EXPECT_EQ(SendMessage(wizard, WM_USER + 7, 0, 0), 0);

  // With the owner gone the dialog cannot take it; without an owner it still works.
  EXPECT_EQ(DialogBoxParam(&stepResources(), MAKEINTRESOURCE(kStepDialog), wizard, stepDialogProc,
                           reinterpret_cast<LPARAM>(&record)),
            -1);
  ownerSeen = wizard;
  EXPECT_EQ(DialogBoxParam(&stepResources(), MAKEINTRESOURCE(kStepDialog), nullptr, stepDialogProc,
                           reinterpret_cast<LPARAM>(&record)),
            IDCANCEL);
  EXPECT_EQ(ownerSeen, nullptr);
  automation::SetModalHook({});
}

TEST(Win32uiCrossProcess, ScriptAnswersThreeModalDialogsAndAMessageBoxInAChild) {
  kvn::test::TempDir folder;
  auto png = folder / "question.png";
  std::string script =
      "# the step dialog: a bad name first, then a good one\n"
      "dialog\tKorvane Wizard - Extract Image\ttext\t209\tsun/set\n"
      "dialog\tKorvane Wizard - Extract Image\tclick\t1\n"
      "message-box\tok\n"
      "dialog\tKorvane Wizard - Extract Image\ttext\t209\tsunset\n"
      "dialog\tKorvane Wizard - Extract Image\tclick\t216\n"
      "folder\t/srv/clips\n"
      "dialog\tKorvane Wizard - Extract Image\tclick\t211\n"
      "dialog\tKorvane Wizard - Extract Image\ttrack\t218\t60\n"
      "dialog\tKorvane Wizard - Extract Image\tclick\t1\n"
      "\n"
      "dialog\tKorvane Wizard - Extract Audio Fragment (Step 2 of 2)\trow\t201\t3\n"
      "dialog\tKorvane Wizard - Extract Audio Fragment (Step 2 of 2)\trow\t232\t2\n"
      "dialog\tKorvane Wizard - Extract Audio Fragment (Step 2 of 2)\tkey\treturn\n"
      "# a line of the forms layer's kinds is not ours\n"
      "open-file\t/tmp\tclip.avi\n"
      "dialog\tRemove Shared File?\tpng\t" +
      png.string() +
      "\n"
      "dialog\tRemove Shared File?\tclick\t1061\n";
  kvn::test::writeFile(folder / "run.script", script);

  QProcess peer;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromUtf8(automation::kScriptVariable),
                     QString::fromStdString((folder / "run.script").string()));
  peer.setProcessEnvironment(environment);
  peer.start(QString::fromUtf8(KVN_UI_PEER), {QStringLiteral("chain")});
  ASSERT_TRUE(peer.waitForFinished(kGenerousMs)) << "the scripted run did not end";
  std::string out = peer.readAllStandardOutput().toStdString();
  std::string err = peer.readAllStandardError().toStdString();
  EXPECT_EQ(peer.exitCode(), 0) << err;
  EXPECT_EQ(out,
            "step=1 name=sunset folder=/srv/clips quality=60 jpeg=1 picker=1 row=3 format=2 "
            "question=1061 boxes=1 box=Korvane Wizard\n")
      << err;
  QImage picture(QString::fromStdString(png.string()));
  EXPECT_FALSE(picture.isNull());
}

}  // namespace
}  // namespace kvn::win32ui::test
