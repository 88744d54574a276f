// The control window driven as a user drives it: the playlist (dialog, drops, double-click,
// play-through, repeat, its menu and its file), the position and volume sliders, the key
// bindings, the resize grip, the help button (with the desktop's browser) and scheduled playback
// on an injected clock.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <optional>

#include "platform/forms/automation.h"
#include "platform/forms/ui_script.h"
#include "player/records/options_record.h"
#include "player/records/record_file.h"
#include "player/shell/tests/player_windows_fixture.h"
#include "tests/support/private_desktop.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_environment.h"

namespace kvn::player {
namespace {

using forms::automation::doubleClick;
using forms::automation::drag;
using forms::automation::dropFiles;
using forms::automation::pressKey;
using test::PlayerWindows;

std::vector<std::string> rows(const forms::ListBox& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.ListCount(); ++i) {
    out.push_back(list.List(i));
  }
  return out;
}

std::vector<std::string> names(const Form4& form4) {
  std::vector<std::string> out;
  for (long i = 1; i <= form4.playlistCount(); ++i) {
    out.push_back(form4.playlistName(i));
  }
  return out;
}

// A control window with its playlist area open and these media in the folder.
struct PlaylistWindow : PlayerWindows {
  std::vector<std::string> paths;
  explicit PlaylistWindow(std::initializer_list<const char*> media = {}) {
    for (const char* name : media) {
      paths.push_back(addMedium(name, 4.0));
    }
  }
  void open() {
    ASSERT_TRUE(load());
    form4->Show();
    form4->Picture15_Click();
    QApplication::processEvents();
  }
  std::string playlistRecord(int n) const {
    return RecordFile(folder / "playlist.cfg", RecordFile::kPlaylistLength).read(n);
  }
};

// ---- playlist ----

TEST(Form4PlaylistTest, FilesFromTheDialogGoAfterTheCurrentRowInReverseOrder) {
  PlaylistWindow w({"first.avi", "second.avi", "third.avi", "a.avi", "b.avi", "c.avi"});
  w.open();
  dropFiles(w.form4->List1, {w.paths[2]});
  dropFiles(w.form4->List1, {w.paths[1]});
  dropFiles(*w.form4, {w.paths[0]}, 600, 400);  // on the window's bare face
  ASSERT_EQ(rows(w.form4->List1),
            (std::vector<std::string>{"first.avi", "second.avi", "third.avi"}));
  w.form4->List1.setListIndex(1);
  w.form1->MediaPlayer1().setDisplaySize(3);
  forms::uiScript().push({"open-file", {w.folder.path().string(), "a.avi", "b.avi", "c.avi"}});
  w.form4->add_files.Click();
  const std::vector<std::string> expected{"first.avi", "second.avi", "c.avi",
                                          "b.avi",     "a.avi",      "third.avi"};
  EXPECT_EQ(rows(w.form4->List1), expected);
  EXPECT_EQ(names(*w.form4), expected);  // the lists follow the rows
  EXPECT_EQ(w.form4->playlistPath(3), w.paths[5]);
  EXPECT_EQ(w.form4->List1.ListIndex(), 1);             // the current row stays
  EXPECT_EQ(w.form1->MediaPlayer1().DisplaySize(), 0);  // the dialog is not under full screen
  EXPECT_FALSE(w.form4->HaltCaution);
  EXPECT_EQ(forms::uiScript().pending(), 0u);

  // One file from the dialog with no current row goes to the top; a cancel adds nothing.
  w.form4->List1.setListIndex(-1);
  w.answerOpenWith("b.avi");
  w.form4->add_files_Click();
  EXPECT_EQ(w.form4->List1.List(0), "b.avi");
  EXPECT_EQ(w.form4->playlistPath(1), w.paths[4]);
  w.answerOpenCancel();
  w.form4->add_files_Click();
  EXPECT_EQ(w.form4->playlistCount(), 7);
  EXPECT_FALSE(w.form4->HaltCaution);
}

TEST(Form4PlaylistTest, DoubleClickOpensTheEntryWithItsTitles) {
  PlaylistWindow w({"clip.part1.avi", "song.mp3"});
  w.open();
  dropFiles(w.form4->List1, {w.paths[0], w.paths[1]});  // dropped together: reverse order
  ASSERT_EQ(rows(w.form4->List1), (std::vector<std::string>{"song.mp3", "clip.part1.avi"}));
  w.form4->markBox(2).setText("07");
  w.form4->Picture12.setLeft(900);
  w.form4->List1.setListIndex(1);
  doubleClick(w.form4->List1);
  EXPECT_EQ(w.form4->playlistCurrent(), 2);
  EXPECT_EQ(w.form1->MediaPlayer1().FileName(), w.paths[0]);
  EXPECT_EQ(w.form4->FilmShortFile, "clip.part1.avi");
  EXPECT_EQ(w.form4->currentTitle(), "clip");
  EXPECT_EQ(w.form4->currentPath(), w.paths[0]);
  EXPECT_EQ(w.form4->Label1.Caption(), "clip");
  EXPECT_EQ(w.form4->markBox(2).Text(), "00");
  EXPECT_EQ(w.form4->Picture12.Left(), 120);
  EXPECT_TRUE(w.form4->playbackFlags().playing);
  EXPECT_FALSE(w.form4->bPause);
}

TEST(Form4PlaylistTest, TheEndOfAMediumPlaysTheNextEntryAndRepeatWraps) {
  PlaylistWindow w({"one.avi", "two.avi", "three.avi"});
  RecordFile(w.options(), RecordFile::kOptionsLength).write(opt_auto_start, "1");
  w.open();
  for (auto it = w.paths.rbegin(); it != w.paths.rend(); ++it) {
    w.form4->List1.setListIndex(-1);
    dropFiles(w.form4->List1, {*it});  // each to the top: one, two, three
  }
  ASSERT_EQ(names(*w.form4), (std::vector<std::string>{"one.avi", "two.avi", "three.avi"}));
  mediaplayer::MediaPlayer& player = w.form1->MediaPlayer1();
  // A medium opened with Open, not from the playlist, ends: the first entry plays.
  const std::string other = w.addMedium("other.avi", 2.0);
  w.answerOpenWith("other.avi");
  w.form4->Picture11_Click();
  ASSERT_EQ(player.FileName(), other);
  w.fake->advance(3.0);
  EXPECT_EQ(player.FileName(), w.paths[0]);
  EXPECT_EQ(w.form4->playlistCurrent(), 1);
  w.fake->advance(5.0);
  EXPECT_EQ(player.FileName(), w.paths[1]);
  w.fake->advance(5.0);
  EXPECT_EQ(player.FileName(), w.paths[2]);
  EXPECT_TRUE(w.form4->playlistRepeat());  // a new playlist file means repeat on
  w.fake->advance(5.0);
  EXPECT_EQ(player.FileName(), w.paths[0]);  // wrapped to entry 1
  EXPECT_EQ(w.form4->List1.ListIndex(), 0);

  // Repeat off through the list's menu: the last entry ends and nothing more opens.
  forms::uiScript().push({"menu", {"Toggle repeat"}});
  forms::automation::clickAt(w.form4->List1, 300, 100, forms::vbRightButton);
  EXPECT_FALSE(w.form4->playlistRepeat());
  EXPECT_FALSE(w.form4->repeat.Checked());
  w.form4->List1.setListIndex(2);
  w.form4->List1_DblClick();
  w.fake->advance(5.0);
  EXPECT_EQ(player.FileName(), w.paths[2]);
  EXPECT_EQ(w.form4->playlistCurrent(), 3);

  // Entries removed after the one that played: the next call neither fails nor opens a gap.
  w.form4->clear_playlist_Click();
  w.form4->next_playlist_item();
  EXPECT_EQ(w.form4->playlistCurrent(), 3);
  dropFiles(w.form4->List1, {w.paths[1]});
  w.form4->repeat_Click();
  w.form4->next_playlist_item();  // current 3 is past the one entry: repeat opens entry 1
  EXPECT_EQ(player.FileName(), w.paths[1]);
  EXPECT_EQ(w.form4->playlistCurrent(), 1);
}

TEST(Form4PlaylistTest, TheMenuClearsSelectedRowsAndTheFileKeepsThePlaylist) {
  PlaylistWindow w({"1.avi", "2.avi", "3.avi", "4.avi", "5.avi"});
  w.open();
  for (auto it = w.paths.rbegin(); it != w.paths.rend(); ++it) {
    w.form4->List1.setListIndex(-1);
    dropFiles(w.form4->List1, {*it});
  }
  w.form4->repeat_Click();  // off
  w.form4->List1.setSelected(1, true);
  w.form4->List1.setSelected(2, true);
  forms::uiScript().push({"menu", {"Clear selected item(s)"}});
  forms::automation::clickAt(w.form4->List1, 300, 100, forms::vbRightButton);
  EXPECT_EQ(rows(w.form4->List1), (std::vector<std::string>{"1.avi", "4.avi", "5.avi"}));
  EXPECT_EQ(names(*w.form4), rows(w.form4->List1));
  EXPECT_EQ(w.form4->playlistPath(2), w.paths[3]);

  // While a job runs the menu does not open.
  w.form4->traymenu = false;
  forms::uiScript().push({"menu", {"Clear playlist"}});
  forms::automation::clickAt(w.form4->List1, 300, 100, forms::vbRightButton);
  EXPECT_EQ(w.form4->playlistCount(), 3);
  forms::uiScript().clear();
  w.form4->traymenu = true;

  w.form4->Picture1_Click();  // exit saves the playlist
  EXPECT_EQ(w.playlistRecord(1), "3");
  EXPECT_EQ(w.playlistRecord(2), "0");
  EXPECT_EQ(w.playlistRecord(5), "4.avi");
  EXPECT_EQ(w.playlistRecord(6), w.paths[3]);

  PlayerWindows again;
  std::filesystem::copy_file(w.folder / "playlist.cfg", again.folder / "playlist.cfg");
  ASSERT_TRUE(again.load());
  EXPECT_EQ(rows(again.form4->List1), (std::vector<std::string>{"1.avi", "4.avi", "5.avi"}));
  EXPECT_EQ(again.form4->playlistPath(3), w.paths[4]);
  EXPECT_FALSE(again.form4->playlistRepeat());
  EXPECT_FALSE(again.form4->repeat.Checked());
  again.form4->clear_playlist_Click();
  again.form4->Picture1_Click();
  EXPECT_EQ(RecordFile(again.folder / "playlist.cfg", RecordFile::kPlaylistLength).read(1), "0");
}

// ---- sliders ----

TEST(Form4SliderTest, DraggingThePositionThumbSeeksOnRelease) {
  PlayerWindows w;
  ASSERT_TRUE(w.load(w.addMedium("long.avi", 2365)));
  w.form4->Show();
  mediaplayer::MediaPlayer& player = w.form1->MediaPlayer1();
  player.Pause();
  Form4& f = *w.form4;
  // Mouse input arrives in whole pixels (15 twips). Grab the thumb at x 105 and carry it
  // 1185 twips to the right in steps, each relative to where the thumb then lies.
  forms::automation::mouseDown(f.Picture12, 105, 105);
  EXPECT_TRUE(f.positionDragging());
  for (int step = 0; step < 5; ++step) {
    forms::automation::mouseMove(f.Picture12, 105 + 225, 105);
  }
  forms::automation::mouseMove(f.Picture12, 105 + 60, 105);
  EXPECT_EQ(f.Picture12.Left(), 1305);
  EXPECT_EQ(f.pendingPosition(), 1185);
  f.Timer1_Timer();  // the time display leaves the thumb where the user holds it
  EXPECT_EQ(f.Picture12.Left(), 1305);
  EXPECT_EQ(player.CurrentPosition(), 0);  // no seek before the release
  forms::automation::mouseUp(f.Picture12, 105, 105);
  EXPECT_FALSE(f.positionDragging());
  EXPECT_EQ(player.CurrentPosition(), 1185);

  // Far past the right end: the right edge stays on the track's end, the whole duration.
  drag(f.Picture12, 100, 100, 9000, 100);
  EXPECT_EQ(f.Picture12.Left(), 2485);
  EXPECT_EQ(player.CurrentPosition(), 2365);
  drag(f.Picture12, 100, 100, -9000, 100);
  EXPECT_EQ(f.Picture12.Left(), 120);
  EXPECT_EQ(player.CurrentPosition(), 0);
}

TEST(Form4SliderTest, TheVolumeKnobSetsTheVolumeAndItsBottomIsSilence) {
  PlayerWindows w;
  ASSERT_TRUE(w.load());
  w.form4->Show();
  Form4& f = *w.form4;
  mediaplayer::MediaPlayer& player = w.form1->MediaPlayer1();
  ASSERT_EQ(f.Picture13.Top(), 480);
  forms::automation::mouseDown(f.Picture13, 90, 105);
  EXPECT_TRUE(f.volumeDragging());
  forms::automation::mouseMove(f.Picture13, 90, 105 + 15);
  EXPECT_EQ(f.Picture13.Top(), 495);
  EXPECT_EQ(player.Volume(), -2344);  // (495 - 120) / 400 x -2500, rounded down
  // Moves to 510, where one more step would cross the bottom: snaps there at once.
  forms::automation::mouseMove(f.Picture13, 90, 105 + 15);
  EXPECT_EQ(f.Picture13.Top(), 520);
  EXPECT_EQ(player.Volume(), -10000);  // the bottom is silence
  forms::automation::mouseUp(f.Picture13, 90, 105);
  EXPECT_FALSE(f.volumeDragging());
  forms::automation::mouseDown(f.Picture13, 90, 105);
  forms::automation::mouseMove(f.Picture13, 90, 90);  // one pixel up
  forms::automation::mouseUp(f.Picture13, 90, 105);   // where the pointer now lies on the knob
  EXPECT_EQ(f.Picture13.Top(), 505);
  EXPECT_EQ(player.Volume(), -2407);
  drag(f.Picture13, 90, 105, 90, -9000);
  EXPECT_EQ(f.Picture13.Top(), 120);
  EXPECT_EQ(player.Volume(), 0);

  // A move over the knob without a press sets the volume from where it lies (undoes a mute).
  drag(f.Picture13, 90, 105, 90, 300);
  const float top = f.Picture13.Top();
  const int set = player.Volume();
  ASSERT_LT(set, 0);
  player.setVolume(-10000);
  forms::automation::mouseMove(f.Picture13, 90, 45, 0);
  EXPECT_EQ(player.Volume(), set);
  EXPECT_EQ(f.Picture13.Top(), top);  // and does not move it
}

// ---- key bindings ----

TEST(Form4KeyTest, BoundKeysRunTheirCommands) {
  PlayerWindows w;
  const std::string ten = w.addMedium("ten.avi", 10);
  {
    RecordFile options(w.options(), RecordFile::kOptionsLength);
    options.write(optKeyCode(2), "80");  // Ctrl+P plays
    options.write(optKeyShift(2), "2");
    options.write(optKeyCode(4), "80");  // Ctrl+P also pauses: both run, play first
    options.write(optKeyShift(4), "2");
    options.write(optKeyCode(3), "83");  // S stops
    options.write(optKeyShift(3), "0");
    options.write(optKeyCode(8), "37");  // Left seeks back
    options.write(optKeyShift(8), "0");
    options.write(optKeyCode(9), "39");  // Right seeks forward
    options.write(optKeyShift(9), "0");
    options.write(optKeyCode(7), "70");  // Alt+F full screen
    options.write(optKeyShift(7), "3");
    options.write(optKeyCode(6), "65");  // Shift+A adds files
    options.write(optKeyShift(6), "1");
    options.write(opt_seek_step, "2");
  }
  ASSERT_TRUE(w.load(ten));
  EXPECT_EQ(w.form4->seekStep(), 2);
  w.form4->Show();
  w.form4->SetFocus();
  mediaplayer::MediaPlayer& player = w.form1->MediaPlayer1();
  player.Pause();
  w.form4->Picture8_Click();  // stopped
  pressKey(*w.form4, 80);     // P alone: nothing
  EXPECT_FALSE(w.form4->playbackFlags().playing);
  pressKey(*w.form4, 80, 3);  // Ctrl+Shift+P: nothing
  EXPECT_FALSE(w.form4->playbackFlags().playing);
  pressKey(*w.form4, 80, 2);  // plays, then pauses
  EXPECT_TRUE(w.form4->bPause);
  EXPECT_FALSE(w.form4->playbackFlags().stopped);

  player.setCurrentPosition(5);
  pressKey(*w.form4, 37);
  EXPECT_EQ(player.CurrentPosition(), 3);
  pressKey(*w.form4, 39);
  EXPECT_EQ(player.CurrentPosition(), 5);
  player.setCurrentPosition(1.5);
  pressKey(*w.form4, 37);  // 1.5 - 2 is not past 0: nothing
  EXPECT_EQ(player.CurrentPosition(), 1.5);
  player.setCurrentPosition(8);
  pressKey(*w.form4, 39);  // 10 is not greater than 10: nothing
  EXPECT_EQ(player.CurrentPosition(), 8);

  w.answerOpenCancel();
  pressKey(*w.form4, 65, 1);
  EXPECT_EQ(forms::uiScript().pending(), 0u);  // the add-files dialog came up

  pressKey(*w.form4, 70, 4);
  EXPECT_EQ(player.DisplaySize(), 3);
  EXPECT_TRUE(w.form4->TopMost());
  EXPECT_TRUE(w.form4->Visible());
  EXPECT_FALSE(w.form1->Visible());
  pressKey(*w.form4, 27);  // Esc leaves full screen and does not quit
  EXPECT_EQ(player.DisplaySize(), 0);
  EXPECT_TRUE(w.form1->Visible()) << "the picture is back in a visible video window";
  EXPECT_TRUE(w.form4->Loaded());
  pressKey(*w.form4, 115, 5);  // Alt+Shift+F4 is not the quit key
  EXPECT_TRUE(w.form4->Loaded());
  pressKey(*w.form4, 115, 4);  // Alt+F4 quits
  EXPECT_FALSE(w.form4->Loaded());
  EXPECT_EQ(w.unloads, 1);
}

TEST(Form4KeyTest, WithAnEmptyOptionsFileOnlyTheFixedKeysWork) {
  PlayerWindows w;
  ASSERT_TRUE(w.load());
  w.form4->Show();
  w.form4->SetFocus();
  EXPECT_EQ(w.form4->seekStep(), 1);
  for (int key = 'A'; key <= 'Z'; ++key) {
    pressKey(*w.form4, key, 2);
  }
  EXPECT_FALSE(w.form4->playbackFlags().playing);
  EXPECT_TRUE(w.form4->Loaded());
  pressKey(*w.form4, 27);
  EXPECT_FALSE(w.form4->Loaded());
}

// ---- panel buttons ----

TEST(Form4PanelTest, TheGripSetsThePlaylistHeightWithinItsBounds) {
  PlaylistWindow w;
  w.open();
  Form4& f = *w.form4;
  ASSERT_EQ(f.Height(), 2565);
  forms::automation::mouseDown(f.Picture17, 2010, 120);
  EXPECT_TRUE(f.gripDragging());
  EXPECT_FALSE(f.Picture17.Visible());
  EXPECT_TRUE(f.Picture18.Visible());
  EXPECT_EQ(f.List1.Height(), 5130 - 875);
  forms::automation::mouseMove(f.Picture17, 2010, 1020);  // 900 twips down
  EXPECT_EQ(f.Height(), 3465);
  EXPECT_EQ(f.Picture18.Top(), 3465 - 240 + 20);
  forms::automation::mouseMove(f.Picture17, 2010, 9000);
  EXPECT_EQ(f.Height(), 5130);
  forms::automation::mouseMove(f.Picture17, 2010, -9000);
  EXPECT_EQ(f.Height(), 2565);
  forms::automation::mouseMove(f.Picture17, 2010, 615);
  forms::automation::mouseUp(f.Picture17, 2010, 615);
  EXPECT_FALSE(f.gripDragging());
  EXPECT_EQ(f.Height(), 3060);
  EXPECT_TRUE(f.Picture17.Visible());
  EXPECT_FALSE(f.Picture18.Visible());
  EXPECT_EQ(f.Picture17.Top(), 3060 - 240 + 20);
  EXPECT_EQ(f.List1.Height(), 3060 - 240 - 855 - 20);
  f.Picture15_Click();  // the collapse keeps the height the grip set
  EXPECT_EQ(f.Height(), 890);
  f.Picture15_Click();
  EXPECT_EQ(f.Height(), 3060);
}

// A desktop whose web browser notes the page it was asked to show.
struct DesktopWithBrowser {
  kvn::test::PrivateDesktop desktop;
  std::filesystem::path shown = desktop.home() / "shown.txt";
  std::optional<std::string> display;

  DesktopWithBrowser() {
    const auto browser = desktop.home() / "browser";
    kvn::test::writeFile(browser, "#!/bin/sh\nprintf '%s' \"$1\" > \"" + shown.string() +
                                      ".part\"\nmv \"" + shown.string() + ".part\" \"" +
                                      shown.string() + "\"\n");
    std::filesystem::permissions(browser, std::filesystem::perms::owner_all);
    std::filesystem::create_directories(desktop.dataHome() / "applications");
    kvn::test::writeFile(desktop.dataHome() / "applications/browser.desktop",
                         "[Desktop Entry]\nType=Application\nName=Browser\nExec=" +
                             browser.string() + " %f\nMimeType=text/html;\n");
    kvn::test::writeFile(desktop.configHome() / "mimeapps.list",
                         "[Default Applications]\ntext/html=browser.desktop;\n");
    // The desktop's opener hands a file to a program only in a graphical session.
    if (const char* old = getenv("DISPLAY")) {
      display = old;
    }
    setenv("DISPLAY", display ? display->c_str() : ":99", 1);
  }
  ~DesktopWithBrowser() {
    if (display) {
      setenv("DISPLAY", display->c_str(), 1);
    } else {
      unsetenv("DISPLAY");
    }
  }
  std::string page() {
    for (int i = 0; i < 3000 && !std::filesystem::exists(shown); ++i) {
      QTest::qWait(10);
    }
    return kvn::test::readFile(shown);
  }
};

TEST(Form4PanelTest, HelpShowsTheHelpPageInTheDesktopsBrowser) {
  DesktopWithBrowser desktop;
  PlayerWindows w;
  std::filesystem::copy_file(kvn::test::programFolder() / kHelpFileName, w.folder / kHelpFileName);
  ASSERT_TRUE(w.load());
  w.form4->Show();
  forms::uiScript().push({"message-box", {"ok"}});
  forms::automation::click(w.form4->Picture14);
  EXPECT_EQ(desktop.page(), (w.folder / kHelpFileName).string());
  EXPECT_EQ(forms::uiScript().pending(), 1u) << "no message is shown";
}

TEST(Form4PanelTest, HelpWithoutItsPageChangesNothing) {
  DesktopWithBrowser desktop;
  PlayerWindows w;
  ASSERT_TRUE(w.load());
  w.form4->Show();
  forms::uiScript().push({"message-box", {"ok"}});
  forms::automation::click(w.form4->Picture14);
  EXPECT_EQ(forms::uiScript().pending(), 1u) << "no message is shown";
  EXPECT_TRUE(w.form4->Loaded());
  EXPECT_TRUE(w.form4->Visible());
  EXPECT_FALSE(std::filesystem::exists(desktop.shown));
}

TEST(Form4PanelTest, TheTimeLabelTogglesBetweenPositionAndLength) {
  PlayerWindows w;
  ASSERT_TRUE(w.load());
  w.form4->Show();
  forms::automation::click(w.form4->Label2);
  EXPECT_TRUE(w.form4->showDuration());
  forms::automation::click(w.form4->Label2);
  EXPECT_FALSE(w.form4->showDuration());
}

TEST(Form4TrayTest, ALeftClickClosesTheOptionsDialogAndARightClickNeedsTheTrayMenu) {
  PlayerWindows w;
  ASSERT_TRUE(w.load());
  forms::Form options("Form2");  // stands in for the options dialog left open
  options.Load();
  options.Show();
  w.form4->Form_MouseMove(0, 0, 514 * 15, 0);
  EXPECT_FALSE(options.Loaded());
  EXPECT_TRUE(w.form4->Visible());
  w.form4->Picture16_Click();
  w.form4->traymenu = false;
  forms::uiScript().push({"menu", {"Show"}});
  w.form4->Form_MouseMove(0, 0, 517 * 15, 0);
  EXPECT_EQ(forms::uiScript().pending(), 1u);  // no menu while a job runs
  w.form4->traymenu = true;
  w.form4->Form_MouseMove(0, 0, 517 * 15, 0);
  EXPECT_EQ(forms::uiScript().pending(), 0u);
  EXPECT_TRUE(w.form4->Visible());  // "Show" of the tray menu
  w.form4->Picture1_Click();
}

// ---- scheduled playback ----

TEST(Form4ScheduleTest, TheScheduledFileOpensAtItsMinuteAndShowsBothWindows) {
  PlayerWindows w;
  const std::string alarm = w.addMedium("alarm.mp3", 60);
  {
    RecordFile options(w.options(), RecordFile::kOptionsLength);
    options.write(opt_schedule_month, "12");
    options.write(opt_schedule_day, "31");
    options.write(opt_schedule_hour, "23");
    options.write(opt_schedule_minute, "59");
    options.write(opt_schedule_file, alarm);
  }
  LocalMinute now{12, 31, 23, 58};
  ASSERT_TRUE(w.load("", [&now](Form4Setup& setup) { setup.clock = [&now] { return now; }; }));
  EXPECT_EQ(w.form4->Timer2.Interval(), 50000);
  EXPECT_TRUE(w.form4->Timer2.Enabled());
  w.form4->FilmShortFile = "earlier.avi";
  w.form4->bPause = true;
  w.form4->Picture12.setLeft(800);
  w.form4->markBox(4).setText("12");

  w.form4->Timer2.Timer();  // a minute early
  EXPECT_EQ(w.form1->MediaPlayer1().FileName(), "");
  EXPECT_FALSE(w.form4->Visible());

  now.minute = 59;
  w.form4->Timer2.Timer();
  EXPECT_EQ(w.form1->MediaPlayer1().FileName(), alarm);
  EXPECT_EQ(w.form4->currentTitle(), "Korvane");
  EXPECT_EQ(w.form4->currentPath(), alarm);
  EXPECT_EQ(w.form4->Label1.Caption(), "Korvane");
  EXPECT_EQ(w.form4->Label1.ToolTipText(), "Korvane");
  EXPECT_EQ(w.form4->FilmShortFile, "earlier.avi");  // not changed
  EXPECT_EQ(w.form4->markBox(4).Text(), "00");
  EXPECT_EQ(w.form4->Picture12.Left(), 120);
  EXPECT_FALSE(w.form4->bPause);
  EXPECT_TRUE(w.form4->playbackFlags().playing);
  EXPECT_TRUE(w.form1->Visible());
  EXPECT_TRUE(w.form4->Visible());

  // A second tick in the same minute opens it again from its start; the next minute does not.
  w.form1->MediaPlayer1().setCurrentPosition(30);
  w.form4->Timer2.Timer();
  EXPECT_EQ(w.form1->MediaPlayer1().CurrentPosition(), 0);
  now = {1, 1, 0, 0};
  w.form1->MediaPlayer1().setCurrentPosition(30);
  w.form4->Timer2.Timer();
  EXPECT_EQ(w.form1->MediaPlayer1().CurrentPosition(), 30);
  w.form4->Picture1_Click();
}

TEST(Form4ScheduleTest, WithoutAScheduleNothingEverOpens) {
  PlayerWindows w;
  const std::string alarm = w.addMedium("alarm.mp3", 60);
  {
    RecordFile options(w.options(), RecordFile::kOptionsLength);
    options.write(opt_volume_top, "480");
    options.write(opt_schedule_file, alarm);  // a file but records 16 to 19 empty
  }
  LocalMinute now{};
  ASSERT_TRUE(w.load("", [&now](Form4Setup& setup) { setup.clock = [&now] { return now; }; }));
  for (int month = 0; month <= 12; ++month) {
    now = {month, 0, 0, 0};
    w.form4->Timer2.Timer();
  }
  EXPECT_EQ(w.form1->MediaPlayer1().FileName(), "");
  EXPECT_FALSE(w.form4->Visible());
}

// ---- the window as a user sees it ----

TEST(Form4PictureTest, TheControlWindowWithAFilledPlaylistLooksFinished) {
  PlaylistWindow w({"Big Buck Bunny.trailer.avi", "Concert - Live.mp3", "holiday 2026.avi",
                    "interview.part2.mpg", "Lecture notes.wav"});
  w.copyBuiltSkins();
  ASSERT_TRUE(w.load(w.paths[0]));
  w.form4->Show();
  dropFiles(w.form4->List1, w.paths);
  w.form4->Picture15_Click();
  w.form4->List1.setListIndex(2);
  w.form4->List1.setSelected(2, true);  // as a click on the row leaves it
  w.form4->List1_DblClick();
  QApplication::processEvents();
  const QImage picture = forms::renderForm(*w.form4);
  test::savePicture(*w.form4, "control-window-playlist");
  EXPECT_EQ(picture.height(), 171);
  EXPECT_EQ(w.form4->List1.ListCount(), 5);
  EXPECT_EQ(w.form4->Label1.Caption(), "holiday 2026");
}

}  // namespace
}  // namespace kvn::player
