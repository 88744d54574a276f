// The shell's dialogs answered by a script: message boxes and open-file dialogs give the answer
// the script chose, in the shape the forms parse, in this process and in a child process that
// reads its script from KORVANE_UI_SCRIPT.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPixmap>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>

#include "platform/forms/forms.h"
#include "tests/support/temp_dir.h"

namespace kvn::forms {
namespace {

using std::string_literals::operator""s;

TEST(MessageBoxes, ScriptedAnswersComeBackAsTheirNumbers) {
  struct Case {
    int buttons;
    const char* answer;
    int expected;
  };
  const Case cases[] = {
      {vbOKOnly | vbInformation, "ok", vbOK},
      {vbOKCancel, "cancel", vbCancel},
      {vbYesNo | vbQuestion, "no", vbNo},
      {vbYesNoCancel | vbExclamation, "yes", vbYes},
      {vbAbortRetryIgnore | vbCritical, "retry", vbRetry},
      {vbRetryCancel, "2", vbCancel},
      {vbOKCancel, "yes", vbCancel},  // a button the box does not have: its Esc answer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    uiScript().push({"message-box", {c.answer}});
    EXPECT_EQ(MsgBox("Prompt", c.buttons, "Korvane"), c.expected);
  }
  EXPECT_EQ(uiScript().pending(), 0u);
}

TEST(MessageBoxes, ShowTextsIconAndButtons) {
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int buttonCount = 0;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    buttonCount = static_cast<int>(box->buttons().size());
    box->button(QMessageBox::Retry)->click();  // a user's click
  });
  EXPECT_EQ(MsgBox("Cannot write the file.", vbRetryCancel | vbExclamation, "Korvane Wizard"),
            vbRetry);
  EXPECT_EQ(title, "Korvane Wizard");
  EXPECT_EQ(text, "Cannot write the file.");
  EXPECT_EQ(icon, QMessageBox::Warning);
  EXPECT_EQ(buttonCount, 2);
}

class OpenFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"a.avi", "b clip.wav", "c.mp3"}) {
      test::writeFile(dir / name, "x");
    }
  }
  test::TempDir dir;
};

TEST_F(OpenFiles, MultiSelectGivesFolderThenNames) {
  const std::string folder = dir.path().string();
  uiScript().push({"open-file", {folder, "a.avi", "b clip.wav"}});
  OpenFileRequest request;
  request.filters = {{"All Media Types", "*.*"}};
  request.title = "Korvane - Add file(s) to playlist...";
  request.multiSelect = true;
  request.maxFile = 10000;
  const OpenFileResult result = GetOpenFileName(request);
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.file, folder + "\0a.avi\0b clip.wav\0\0"s);
  EXPECT_EQ(openFilePaths(result.file),
            (std::vector<std::string>{folder + "/a.avi", folder + "/b clip.wav"}));

  uiScript().push({"open-file", {folder, "c.mp3"}});
  const OpenFileResult one = GetOpenFileName(request);
  ASSERT_TRUE(one.ok);
  EXPECT_EQ(one.file, folder + "/c.mp3\0\0"s);  // one piece: the full path
  EXPECT_EQ(one.fileTitle, "c.mp3");
  EXPECT_EQ(openFilePaths(one.file), (std::vector<std::string>{folder + "/c.mp3"}));
}

TEST_F(OpenFiles, TooLongForTheBufferOrCancelledFails) {
  const std::string folder = dir.path().string();
  OpenFileRequest request;
  request.multiSelect = true;
  // folder NUL "a.avi" NUL "c.mp3" NUL NUL
  const size_t needed = folder.size() + 1 + 6 + 6 + 1;
  request.maxFile = needed - 1;
  uiScript().push({"open-file", {folder, "a.avi", "c.mp3"}});
  EXPECT_FALSE(GetOpenFileName(request).ok);
  request.maxFile = needed;
  uiScript().push({"open-file", {folder, "a.avi", "c.mp3"}});
  EXPECT_TRUE(GetOpenFileName(request).ok);

  uiScript().push({"open-file", {"cancel"}});
  EXPECT_FALSE(GetOpenFileName(request).ok);
}

TEST_F(OpenFiles, SingleFileDialogShowsTitleAndFiltersAndTakesAMissingName) {
  QString title;
  QStringList filters;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    title = dialog->windowTitle();
    filters = dialog->nameFilters();
    dialog->reject();
  });
  OpenFileRequest request;
  request.filters = {{"Media Types", "*.avi;*.mpg"}, {"All Files", "*.*"}};
  request.title = "Korvane - Open Media";
  request.maxFile = 256;
  EXPECT_FALSE(GetOpenFileName(request).ok);
  EXPECT_EQ(title, "Korvane - Open Media");
  EXPECT_EQ(filters, (QStringList{"Media Types (*.avi *.mpg)", "All Files (*.*)"}));

  // The dialog does not insist that the file exists: a typed new name comes back.
  uiScript().push({"open-file", {dir.path().string(), "new.avi"}});
  const OpenFileResult typed = GetOpenFileName(request);
  ASSERT_TRUE(typed.ok);
  EXPECT_EQ(typed.file, (dir / "new.avi").string());
  EXPECT_EQ(typed.fileTitle, "new.avi");
}

TEST_F(OpenFiles, AChildProcessIsAnsweredFromItsScriptFile) {
  const std::string folder = dir.path().string();
  test::writeFile(dir / "script.txt", "message-box\tno\nopen-file\t" + folder + "\tc.mp3\ta.avi\n");
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(kUiScriptVariable, QString::fromStdString((dir / "script.txt").string()));
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  child.setProcessEnvironment(environment);
  child.start(QStringLiteral(KVN_SCRIPT_CHILD), {});
  ASSERT_TRUE(child.waitForFinished(60000));
  EXPECT_EQ(child.exitCode(), 0);
  const QString output = QString::fromUtf8(child.readAllStandardOutput());
  const QStringList lines = output.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2) << output.toStdString();
  EXPECT_EQ(lines[0], "message-box 7");
  EXPECT_EQ(lines[1].toStdString(), "open-file 1 " + folder + "|c.mp3|a.avi||");
}

class GuideForm : public Form {
 public:
  GuideForm() : Form("GuideForm") {
    setCaption("Korvane Wizard - Quick Guide");
    setClientSize(3000, 1500);
    Label2.Move(120, 120, 1500, 255);
    Label2.setCaption("- topic");
    Label2.Click = [this] { clicks.push_back("Label2"); };
    Command1.Move(1500, 900, 1195, 375);
    Command1.setCaption("OK");
    Command1.Click = [this] {
      clicks.push_back("Command1");
      Unload();
    };
  }
  Label Label2{*this, "Label2"};
  CommandButton Command1{*this, "Command1"};
  std::vector<std::string> clicks;
};

TEST(ModalForms, ScriptedClicksCloseAModalForm) {
  GuideForm guide;
  uiScript().push({"form-click", {"Korvane Wizard - Quick Guide", "Label2"}});
  uiScript().push({"form-click", {"Korvane Wizard - Quick Guide", "Command1"}});
  Form wizard("Form3");
  wizard.setClientSize(3000, 3000);
  wizard.Show();
  guide.Show(vbModal, &wizard);  // owned by the wizard window
  EXPECT_EQ(guide.window()->windowHandle()->transientParent(), wizard.window()->windowHandle());
  EXPECT_EQ(guide.clicks, (std::vector<std::string>{"Label2", "Command1"}));
  EXPECT_FALSE(guide.Loaded());
}

TEST(Tray, WorksWithoutATrayAndDeliversClicksAsMouseMoves) {
  struct TrayForm : Form {
    void Form_MouseMove(int, int, float X, float) override { messages.push_back(X / 15); }
    std::vector<float> messages;
  } form;
  TrayIcon tray(form);
  QPixmap picture(16, 16);
  picture.fill(Qt::darkBlue);
  const bool added = tray.ShellNotifyIcon(NIM_ADD, QIcon(picture), "Korvane");
  EXPECT_EQ(added, TrayIcon::available());
  EXPECT_EQ(tray.tip(), "Korvane");
  if (tray.qtIcon()) {
    emit tray.qtIcon()->activated(QSystemTrayIcon::Trigger);
    emit tray.qtIcon()->activated(QSystemTrayIcon::Context);
  }
  EXPECT_EQ(form.messages, (std::vector<float>{514, 517}));
  tray.ShellNotifyIcon(NIM_DELETE, QIcon(), "");
  EXPECT_FALSE(tray.shown());
  EXPECT_EQ(tray.ShellNotifyIcon(NIM_DELETE, QIcon(), ""), false);  // deleted already
}

}  // namespace
}  // namespace kvn::forms

namespace kvn::forms {
namespace {

// Runs where the session has a tray (a display with a tray host); elsewhere it is skipped.
TEST(Tray, TheIconShowsInARealTray) {
  if (!TrayIcon::available()) {
    GTEST_SKIP() << "no system tray in this session";
  }
  Form form;
  TrayIcon tray(form);
  QPixmap picture(16, 16);
  picture.fill(Qt::darkBlue);
  EXPECT_TRUE(tray.ShellNotifyIcon(NIM_ADD, QIcon(picture), std::string(80, 'k')));
  EXPECT_TRUE(tray.shown());
  EXPECT_EQ(tray.tip().size(), 63u);  // the tray record holds 63 characters of tip
  EXPECT_TRUE(tray.ShellNotifyIcon(NIM_DELETE, QIcon(), ""));
}

}  // namespace
}  // namespace kvn::forms
