// Across processes: a dialog owned by another process's window found by class and caption, that
// window's caption read and set from here, messages sent to it, and a scripted run of three
// modal dialogs and a message box in a child process.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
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
  EXPECT_EQ(SendMessage(wizard, WM_KEYUP, 232, 0), 1234);
  EXPECT_EQ(SendMessage(wizard, WM_USER + 7, 0, 0), 0) << "no private message crosses";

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
  EXPECT_EQ(SendMessage(wizard, WM_KEYUP, 232, 0), 0);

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

LRESULT probeTargetProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(window, msg, wParam, lParam);
}

// Runs the probe peer against a window while this process's GUI thread keeps serving it; the
// peer's one line of results.
std::string probeFromAnotherProcess(const char* className, const char* caption) {
  QProcess peer;
  peer.start(QString::fromUtf8(KVN_UI_PEER),
             {QStringLiteral("probe"), QString::fromUtf8(className), QString::fromUtf8(caption)});
  if (!peer.waitForStarted(kGenerousMs)) {
    return "not started";
  }
  for (int tries = 0; tries < kGenerousMs / 10 && peer.state() != QProcess::NotRunning; ++tries) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    peer.waitForFinished(1);
  }
  return peer.readAllStandardOutput().toStdString() + peer.readAllStandardError().toStdString() +
         (peer.exitCode() == 0 ? "" : " exit=" + std::to_string(peer.exitCode()));
}

// What the probe peer must see from a window captioned "Probe" + rest: every raw message with a
// pointer refused and the caption unchanged, a caption past the limit refused, and the text
// messages of this layer copied in and out.
std::string expectedProbe(const std::string& caption) {
  return "raw=0 posted=1 raw=0 posted=1 raw=0 posted=1 raw=0 posted=1 caption=" + caption +
         "| long=0 length=" + std::to_string(caption.size()) + " copied=5:" + caption.substr(0, 5) +
         " set=1 postedText=0 now=Renamed by a peer|\n";
}

// From a second process: WM_SETTEXT, WM_GETTEXT, WM_SETICON and WM_INITDIALOG with lParam 1
// to a window of a registered class and to a modal dialog whose procedure casts lParam on
// WM_INITDIALOG. Each window survives, keeps its caption and icon against the raw messages, and
// takes text only as this layer carries it.
TEST(Win32uiCrossProcess, PointerMessagesFromAnotherProcessNeverReachTheWindow) {
  WNDCLASSEX fields;
  fields.lpfnWndProc = probeTargetProc;
  fields.lpszClassName = "KvnProbeTarget";
  fields.hIcon = LoadIcon(&stepResources(), MAKEINTRESOURCE(kProgramIcon));
  ASSERT_NE(RegisterClassEx(&fields), 0);
  HWND window = CreateWindowEx(0, "KvnProbeTarget", "Probe window", WS_OVERLAPPEDWINDOW, 0, 0, 200,
                               100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  const UINT_PTR icon = GetClassLongPtr(window, GCLP_HICON);
  ASSERT_NE(icon, 0u);
  EXPECT_EQ(probeFromAnotherProcess("KvnProbeTarget", "Probe window"),
            expectedProbe("Probe window"));
  ASSERT_TRUE(IsWindow(window));
  EXPECT_EQ(WindowText(window), "Renamed by a peer");
  EXPECT_EQ(GetClassLongPtr(window, GCLP_HICON), icon);
  EXPECT_TRUE(DestroyWindow(window));
  UnregisterClass("KvnProbeTarget", nullptr);

  std::string seenByPeer;
  UINT_PTR dialogIcon = 0;
  UINT_PTR dialogIconAfter = 1;
  std::string captionAfter;
  automation::SetModalHook([&](HWND dialog) {
    SetWindowText(dialog, "Probe dialog");
    dialogIcon = GetClassLongPtr(dialog, GCLP_HICON);
    seenByPeer = probeFromAnotherProcess("#32770", "Probe dialog");
    dialogIconAfter = GetClassLongPtr(dialog, GCLP_HICON);
    captionAfter = WindowText(dialog);
    automation::Click(dialog, IDCANCEL);
  });
  StepRecord record;
  const INT_PTR result = DialogBoxParam(&stepResources(), MAKEINTRESOURCE(kStepDialog), nullptr,
                                        stepDialogProc, reinterpret_cast<LPARAM>(&record));
  automation::SetModalHook({});
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(seenByPeer, expectedProbe("Probe dialog"));
  EXPECT_EQ(captionAfter, "Renamed by a peer");
  EXPECT_NE(dialogIcon, 0u);
  EXPECT_EQ(dialogIconAfter, dialogIcon);
  int initDialogs = 0;
  for (const Seen& seen : record.seen) {
    initDialogs += seen.msg == WM_INITDIALOG;
    EXPECT_NE(seen.msg, WM_SETICON);
    EXPECT_NE(seen.lParam == 1 && (seen.msg == WM_SETTEXT || seen.msg == WM_GETTEXT), true);
  }
  EXPECT_EQ(initDialogs, 1);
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
