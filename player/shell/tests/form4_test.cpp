// The control window: its load and unload with the options file, the command-line medium, the
// transport on a playing medium, skins and the playlist area.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTimer>

#include "platform/forms/automation.h"

#include "player/records/options_record.h"
#include "player/records/record_file.h"
#include "player/shell/control_settings.h"
#include "player/shell/main_windows.h"
#include "player/shell/tests/player_windows_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_environment.h"

namespace kvn::player {
namespace {

using test::broughtBack;
using test::PlayerWindows;
using test::sentAway;

// Writes just the records given, so a test controls which options exist. A load reads them, so
// call this before load(). The skin test rewrites the name later and then calls goskin(), which
// looks the record up again.
void writeOptions(const std::filesystem::path& file,
                  std::initializer_list<std::pair<int, const char*>> records) {
  RecordFile options(file, RecordFile::kOptionsLength);
  for (const auto& [n, text] : records) {
    options.write(n, text);
  }
}

// Opens the file anew for each read, so the text returned is what was written to disk and not a
// value a form still holds.
std::string record(const std::filesystem::path& file, int n) {
  return RecordFile(file, RecordFile::kOptionsLength).read(n);
}

TEST(Form4LoadTest, AnEmptyOptionsFileIsNeitherReadNorWritten) {
  PlayerWindows w;
  // A volume other than 0 is set before the load, so that a load that touched it would show.
  w.form1->MediaPlayer1().setVolume(-700);
  kvn::test::writeFile(w.options(), "");
  ASSERT_TRUE(w.load());
  EXPECT_EQ(w.form4->Left(), 3105);
  EXPECT_EQ(w.form4->Top(), 4950);
  EXPECT_EQ(w.form1->MediaPlayer1().Volume(), -700);  // the volume is not changed
  // CurrentVolume stays 0 although the player is at -700: without a volume record the load copies
  // nothing either way between the two.
  EXPECT_EQ(w.form4->CurrentVolume, 0);
  EXPECT_FALSE(w.form4->auto_start);
  EXPECT_TRUE(w.form4->control_at_fullscreen);
  EXPECT_TRUE(w.form4->traymenu);
  EXPECT_FALSE(w.form4->HaltCaution);
  EXPECT_EQ(w.form4->plX, 3105);
  EXPECT_EQ(w.form4->plY, 4950);
  EXPECT_NE(w.form4->wizardObject(), nullptr);
  // This click unloads the window. A file that was empty at load gets no records at unload either,
  // hence the size of 0 below.
  w.form4->Picture1_Click();
  EXPECT_FALSE(w.form4->Loaded());
  EXPECT_EQ(std::filesystem::file_size(w.options()), 0u);
}

// Unlike an empty file, an absent one makes the load create it. The flag file is planted first, so
// its absence afterwards shows that the load removed it.
TEST(Form4LoadTest, AMissingOptionsFileIsCreatedEmptyAndFlagFileRemoved) {
  PlayerWindows w;
  kvn::test::writeFile(w.folder / "flag.txt", "1");
  ASSERT_TRUE(w.load());
  EXPECT_TRUE(std::filesystem::exists(w.options()));
  EXPECT_FALSE(std::filesystem::exists(w.folder / "flag.txt"));
}

TEST(Form4LoadTest, EveryRecordOfTheOptionsFixtureIsApplied) {
  PlayerWindows w;
  writeOptions(w.options(), {{opt_remember_position, "1"},
                             {opt_always_on_top, "1"},
                             {opt_hide_control_fullscreen, "1"},
                             {opt_auto_start, "1"},
                             {opt_auto_fullscreen, "1"},
                             {opt_move_also, "1"},
                             {opt_schedule_month, "12"},
                             {opt_volume_top, "480"},
                             {opt_video_left, "600"},
                             {opt_video_top, "750"},
                             {opt_video_width, "6000"},
                             {opt_video_height, "4500"},
                             {opt_remote_left, "1500"},
                             {opt_remote_top, "2010.5"}});
  ASSERT_TRUE(w.load());
  Form4& f = *w.form4;
  EXPECT_EQ(f.Picture13.Top(), 480);
  EXPECT_EQ(w.form1->MediaPlayer1().Volume(), -2250);  // (480 - 120) / 400 x -2500
  EXPECT_EQ(f.CurrentVolume, -2250);
  EXPECT_EQ(f.Left(), 1500);
  EXPECT_EQ(f.Top(), 2010);  // 2010.5 reads half to even
  EXPECT_EQ(w.form1->mX, 600);
  EXPECT_EQ(w.form1->mY, 750);
  EXPECT_EQ(w.form1->mW, 6000);
  EXPECT_EQ(w.form1->mH, 4500);
  EXPECT_EQ(w.form1->Left(), 600);  // placed at once; the size waits for activation
  EXPECT_EQ(w.form1->Top(), 750);
  EXPECT_TRUE(w.form1->TopMost());
  EXPECT_TRUE(f.TopMost());
  // The record has the opposite sense to the field: "1" asks for the control to be hidden at full
  // screen, so control_at_fullscreen becomes false.
  EXPECT_FALSE(f.control_at_fullscreen);
  EXPECT_TRUE(f.auto_start);
  EXPECT_TRUE(w.form1->MediaPlayer1().AutoStart());
  EXPECT_TRUE(f.auto_fullscreen);
  EXPECT_TRUE(f.move_also);
  EXPECT_EQ(f.scheduleMonth(), 12);
  EXPECT_EQ(f.plX, 1500);
  EXPECT_EQ(f.plY, 2010);

  // Activation applies the remembered width and height, which the load only stored in mW and mH.
  // Called directly, it needs no real focus change.
  w.form1->Form_Activate();
  EXPECT_EQ(w.form1->Width(), 6000);
  EXPECT_EQ(w.form1->Height(), 4500);
  EXPECT_FALSE(w.form1->MediaPlayer1().ContainerVisible());
}

// The end of the track is a special case. The linear rule would give (520 - 120) / 400 x -2500 =
// -2500, which is quiet but not silent, so -10000 is expected instead.
TEST(Form4LoadTest, KnobAtTheBottomOfItsTrackMeansSilence) {
  PlayerWindows w;
  writeOptions(w.options(), {{opt_volume_top, "520"}});
  ASSERT_TRUE(w.load());
  EXPECT_EQ(w.form1->MediaPlayer1().Volume(), -10000);
  EXPECT_EQ(w.form4->CurrentVolume, -10000);
}

TEST(Form4UnloadTest, WritesVolumeThenBothWindowPlacesInOrder) {
  PlayerWindows w;
  writeOptions(w.options(), {{opt_remember_position, "1"}, {opt_volume_top, "300"}});
  ASSERT_TRUE(w.load());
  // The control window's place is taken from the window itself, but the video window's place and
  // size come from mX, mY, mW and mH. Those fields are therefore set here instead of moving the
  // video window.
  w.form4->Move(1200, 900);
  w.form1->mX = 45;
  w.form1->mY = 60;
  w.form1->mW = 4500;
  w.form1->mH = 3000;
  // Holds the same numbers the two forms now have: knob top, control left and top, then video
  // left, top, width and height. The planned list and the real unload can thus be compared for one
  // situation.
  UnloadGeometry g{300, 1200, 900, 45, 60, 4500, 3000};
  const auto planned = unloadRecords(w.options(), g);
  // An ASSERT, because the loop below indexes order by the size of planned; an eighth record would
  // read past the array.
  ASSERT_EQ(planned.size(), 7u);
  // The control window's records 28 and 29 come before the video window's 23 to 26, so the order
  // of writing is not the numeric order.
  const int order[] = {22, 28, 29, 23, 24, 25, 26};
  for (size_t i = 0; i < planned.size(); ++i) {
    EXPECT_EQ(planned[i].first, order[i]);
  }
  w.form4->Picture1_Click();
  EXPECT_EQ(record(w.options(), opt_volume_top), "300");
  EXPECT_EQ(record(w.options(), opt_remote_left), "1200");
  EXPECT_EQ(record(w.options(), opt_remote_top), "900");
  EXPECT_EQ(record(w.options(), opt_video_left), "45");
  EXPECT_EQ(record(w.options(), opt_video_top), "60");
  EXPECT_EQ(record(w.options(), opt_video_width), "4500");
  EXPECT_EQ(record(w.options(), opt_video_height), "3000");
}

// Both windows are given the same remembered corner, and each must fall back to its own design
// place: 3105, 4950 for the control window and 3090, 1005 for the video window. A corner that
// leaves part of the window on the screen is kept as it is.
TEST(Form4LoadTest, ARememberedPlaceOnNoScreenGivesTheDesignPlace) {
  // The offscreen desktop is one screen of 800 x 600 pixels (12000 x 9000 twips).
  struct Case {
    const char* name;
    const char* left;
    const char* top;
    float controlLeft, controlTop, videoLeft, videoTop;
  };
  // With a right edge at 12000 twips, 11000 still leaves a strip in view, while 30000 leaves none.
  // The damaged value lies just under the largest 32-bit int, 2147483647, so adding a width of
  // 4000 to it in that type would overflow.
  const Case cases[] = {
      {"on the screen", "1500", "2010", 1500, 2010, 1500, 2010},
      {"partly off the right edge", "11000", "300", 11000, 300, 11000, 300},
      {"an unplugged monitor on the right", "30000", "300", 3105, 4950, 3090, 1005},
      {"far above", "300", "-90000", 3105, 4950, 3090, 1005},
      {"a damaged record", "2147483000", "2147483000", 3105, 4950, 3090, 1005},
  };
  for (const Case& c : cases) {
    // New windows and a new folder for each case, so no place or record carries over from the one
    // before.
    PlayerWindows w;
    writeOptions(w.options(), {{opt_remember_position, "1"},
                               {opt_remote_left, c.left},
                               {opt_remote_top, c.top},
                               {opt_video_left, c.left},
                               {opt_video_top, c.top},
                               {opt_video_width, "4000"},
                               {opt_video_height, "3000"}});
    ASSERT_TRUE(w.load());
    EXPECT_EQ(w.form4->Left(), c.controlLeft) << c.name;
    EXPECT_EQ(w.form4->Top(), c.controlTop) << c.name;
    w.form1->Show();
    // The video window's place and size are checked only after activation, since its size is not
    // applied before that.
    w.form1->Form_Activate();
    EXPECT_EQ(w.form1->Left(), c.videoLeft) << c.name;
    EXPECT_EQ(w.form1->Top(), c.videoTop) << c.name;
    EXPECT_EQ(w.form1->Width(), 4000) << c.name << ": the size is kept";
  }
}

TEST(Form4UnloadTest, WithoutRememberedPositionsOnlyTheVolumeIsWritten) {
  PlayerWindows w;
  // 999 and 77 are markers: they differ from the places the windows really have, so an unload that
  // wrote them anyway would change the records.
  writeOptions(w.options(),
               {{opt_remember_position, "0"}, {opt_video_left, "999"}, {opt_remote_left, "77"}});
  ASSERT_TRUE(w.load());
  // A knob top with a fraction shows that the volume record keeps it: "400.5" is written, not a
  // rounded 400.
  w.form4->Picture13.setTop(400.5f);
  w.form4->Move(1500, 1500);
  w.form4->Picture1_Click();
  EXPECT_EQ(record(w.options(), opt_volume_top), "400.5");
  EXPECT_EQ(record(w.options(), opt_video_left), "999");
  EXPECT_EQ(record(w.options(), opt_remote_left), "77");
  EXPECT_FALSE(w.form1->Visible());
}

// Three names are kept apart: FilmShortFile is the whole file name, the title ends at the first
// dot, and the path is the full one. "clip.part1.avi" gives the title "clip", and "Holiday",
// having no dot, is its own title.
TEST(Form4CommandLineTest, TheNamedMediumIsOpenedWithItsTitles) {
  struct Case {
    const char* name;
    const char* autoStart;
    const char* shown;
  };
  for (const Case& c : {Case{"clip.part1.avi", "1", "clip"}, Case{"clip.part1.avi", "0", "clip"},
                        Case{"Holiday", "1", "Holiday"}}) {
    PlayerWindows w;
    const std::string path = w.addMedium(c.name);
    writeOptions(w.options(), {{opt_auto_start, c.autoStart}});
    ASSERT_TRUE(w.load(path));
    Form4& f = *w.form4;
    EXPECT_EQ(f.FilmShortFile, c.name);
    EXPECT_EQ(f.currentTitle(), c.shown);
    EXPECT_EQ(f.currentPath(), path);
    EXPECT_EQ(f.Label1.Caption(), c.shown);
    EXPECT_EQ(f.Label1.ToolTipText(), c.shown);
    // The playing flag is set even when auto-start is "0" and the backend stands still, so the
    // flag alone does not tell whether the medium runs; the isPlaying() check below does.
    EXPECT_TRUE(f.playbackFlags().playing);
    EXPECT_FALSE(f.bPause);
    EXPECT_EQ(w.form1->MediaPlayer1().FileName(), path);
    const bool autoStart = std::string(c.autoStart) == "1";
    EXPECT_EQ(w.fake->isPlaying(), autoStart) << c.name << " auto-start " << c.autoStart;
    // Opening a medium leaves all six mark boxes at "00".
    for (int box = 1; box <= 6; ++box) {
      EXPECT_EQ(f.markBox(box).Text(), "00");
    }
  }
}

// The start switch arrives through the same command line as a medium's path, so it must be
// recognised before a file is looked for. The caption then stays the program's own.
TEST(Form4CommandLineTest, SlashStartIsNoMedium) {
  PlayerWindows w;
  ASSERT_TRUE(w.load("/START"));
  EXPECT_EQ(w.form4->FilmShortFile, "");
  EXPECT_EQ(w.form4->Label1.Caption(), "Korvane");
  EXPECT_FALSE(w.form4->playbackFlags().playing);
}

TEST(MainWindowsTest, AHiddenStartLoadsBothWindowsOutOfSightAndAShownStartShowsThem) {
  for (const bool hidden : {true, false}) {
    // Declared before windows and so destroyed after it: the folder with the options file outlasts
    // the forms that use it.
    kvn::test::TempDir folder("kvn-main-windows");
    MainWindowsSetup setup;
    setup.programFolder = folder.path();
    setup.commandLine = hidden ? "/START" : "";
    setup.backend = std::make_unique<mediaplayer::FakeBackend>();
    setup.createWizard = [] { return std::make_shared<test::StubWizard>(); };
    // The setup is moved because it owns the backend through a unique_ptr and cannot be copied; do
    // not use it after this line.
    MainWindows windows(std::move(setup));
    ASSERT_TRUE(windows.load(hidden));
    Form1& video = windows.videoWindow();
    Form4& control = windows.controlWindow();
    EXPECT_TRUE(video.Loaded());
    EXPECT_TRUE(control.Loaded());
    EXPECT_EQ(control.trayIcon().tip(), "Korvane") << "the tray icon was asked for";
    if (hidden) {
      // No tray offscreen: both wait minimised; with a tray they would be hidden.
      EXPECT_TRUE(sentAway(video));
      EXPECT_TRUE(sentAway(control));
    } else {
      EXPECT_TRUE(broughtBack(video));
      EXPECT_TRUE(broughtBack(control));
      EXPECT_EQ(video.Left(), 3090) << "placed when it became the active window";
    }
    // quit() must unload both windows whether or not they were ever shown.
    windows.quit();
    EXPECT_FALSE(control.Loaded());
    EXPECT_FALSE(video.Loaded());
  }
}

// Each test gets a fresh fixture with both windows loaded and shown, auto-start off and "clip.avi"
// ready in the folder but not opened. Buttons are worked through press(), which goes by way of the
// hover images as a user would.
class Form4TransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeOptions(w.options(), {{opt_auto_start, "0"}});
    clip = w.addMedium("clip.avi", 3.0);
    ASSERT_TRUE(w.load());
    w.form1->Show();
    w.form4->Show();
  }
  // The user moves onto a button's idle image and clicks its active image.
  void press(int idle) {
    // Pairs an idle image with its active one: 2 with 7, 3 with 8, 4 with 9. Everything else falls
    // to 11, which is meant for 6, so a further button needs its own branch here.
    const int active = idle == 2 ? 7 : idle == 3 ? 8 : idle == 4 ? 9 : 11;
    // The move must come first, since the active image is hidden until the pointer is over the
    // idle one.
    forms::automation::mouseMove(w.form4->picture(idle), 30, 30, 0);
    // A failed ASSERT leaves only press(), not the test that called it, so the message names the
    // button.
    ASSERT_TRUE(w.form4->picture(active).Visible()) << "no hover image for " << idle;
    forms::automation::click(w.form4->picture(active));
  }
  double position() { return w.form1->MediaPlayer1().CurrentPosition(); }

  PlayerWindows w;
  std::string clip;
};

TEST_F(Form4TransportTest, OpenPlaysPausesResumesAndStops) {
  // The dialog's answer is queued before the button is pressed, because the click itself asks for
  // it.
  w.answerOpenWith("clip.avi");
  press(6);
  // Nothing pending means the dialog really was shown and used up the answer.
  EXPECT_EQ(forms::uiScript().pending(), 0u);
  EXPECT_EQ(w.form4->FilmShortFile, "clip.avi");
  EXPECT_TRUE(w.fake->isPlaying());
  // Time passes only when the fake is advanced, so positions are exact: 1.0 here, still 1.0 after
  // a second spent paused, then 1.5 after half a second more.
  w.fake->advance(1.0);
  EXPECT_DOUBLE_EQ(position(), 1.0);  // the position advances

  press(4);  // pause
  EXPECT_TRUE(w.form4->bPause);
  EXPECT_FALSE(w.fake->isPlaying());
  w.fake->advance(1.0);
  EXPECT_DOUBLE_EQ(position(), 1.0);  // and freezes

  press(4);  // resume
  EXPECT_FALSE(w.form4->bPause);
  EXPECT_TRUE(w.form4->playbackFlags().just_started);
  w.fake->advance(0.5);
  EXPECT_DOUBLE_EQ(position(), 1.5);

  // The position knob is pushed away from its start, so that its return to 120 can only be the
  // work of the stop.
  w.form4->Picture12.setLeft(900);
  press(3);  // stop
  EXPECT_TRUE(w.form4->playbackFlags().stopped);
  EXPECT_FALSE(w.fake->isPlaying());
  EXPECT_DOUBLE_EQ(position(), 0.0);  // back to the start
  EXPECT_EQ(w.form4->Picture12.Left(), 120);
  EXPECT_FALSE(w.form1->MediaPlayer1().ContainerVisible());

  press(2);  // play from the start
  EXPECT_TRUE(w.fake->isPlaying());
  w.fake->advance(0.25);
  EXPECT_DOUBLE_EQ(position(), 0.25);
}

// The flags are compared as a whole before and after, so a button that ought to be ignored may not
// alter any one of them.
TEST_F(Form4TransportTest, StopWhilePausedAndPauseAfterStopDoNothing) {
  w.answerOpenWith("clip.avi");
  press(6);
  press(4);
  const PlaybackFlags paused = w.form4->playbackFlags();
  press(3);
  EXPECT_EQ(w.form4->playbackFlags(), paused);
  EXPECT_TRUE(w.form4->bPause);
  // That this press resumes shows the ignored stop left the pause intact; the next stop then works
  // because the medium is playing again.
  press(4);  // resumes
  press(3);  // stops
  const PlaybackFlags stopped = w.form4->playbackFlags();
  press(4);
  EXPECT_EQ(w.form4->playbackFlags(), stopped);
  EXPECT_FALSE(w.fake->isPlaying());
}

// After a cancel, playing is set while bPause is still true and the backend is still paused. The
// next press of the pause button therefore goes by playing and pauses once more, clearing the
// flag, instead of resuming.
TEST_F(Form4TransportTest, ACancelledOpenLeavesThePausedMediumAndSetsPlaying) {
  w.answerOpenWith("clip.avi");
  press(6);
  press(4);
  w.answerOpenCancel();
  press(6);
  EXPECT_TRUE(w.form4->playbackFlags().playing);
  EXPECT_TRUE(w.form4->bPause);
  EXPECT_FALSE(w.form4->HaltCaution);
  EXPECT_EQ(w.form1->MediaPlayer1().DisplaySize(), 4);
  press(4);  // pauses again
  EXPECT_FALSE(w.form4->playbackFlags().playing);
  EXPECT_TRUE(w.form4->bPause);
  EXPECT_FALSE(w.fake->isPlaying());
}

TEST_F(Form4TransportTest, OpenRejectsAMissingFileAndTakesTheFirstDotForTheTitle) {
  // The link names itself, so looking it up ends in an error and not in a plain "not found". The
  // open must treat both alike.
  std::filesystem::create_symlink("loop.avi", w.folder / "loop.avi");  // cannot be looked at
  for (const char* rejected : {"missing.avi", "loop.avi"}) {
    w.answerOpenWith(rejected);
    press(6);
    // No medium has been opened in this test yet, so a rejected file must leave both names empty.
    EXPECT_EQ(w.form1->MediaPlayer1().FileName(), "") << rejected;
    EXPECT_EQ(w.form4->FilmShortFile, "") << rejected;
  }
  const std::string song = w.addMedium("a.b.c.mp3", 10);
  w.answerOpenWith("a.b.c.mp3");
  press(6);
  EXPECT_EQ(w.form4->FilmShortFile, "a.b.c.mp3");
  EXPECT_EQ(w.form4->currentTitle(), "a");
  EXPECT_EQ(w.form4->Label1.Caption(), "a");
}

// Play sets playing even with no medium, but not just_started. The stop and pause that follow
// leave playing as it was.
TEST_F(Form4TransportTest, PlayWithNothingOpenOnlySetsTheFlags) {
  press(2);
  EXPECT_TRUE(w.form4->playbackFlags().playing);
  EXPECT_FALSE(w.form4->playbackFlags().just_started);
  press(3);
  press(4);
  EXPECT_TRUE(w.form4->playbackFlags().playing);
}

// The handlers are called directly, without real mouse events. hoverCode() holds the number of the
// idle image that is currently replaced, or 0 for none, and moving on must first put that image
// back.
TEST_F(Form4TransportTest, OneActiveImageAtATime) {
  w.form4->Picture2_MouseMove();
  EXPECT_EQ(w.form4->hoverCode(), 2);
  EXPECT_TRUE(w.form4->picture(7).Visible());
  EXPECT_FALSE(w.form4->picture(2).Visible());
  w.form4->Picture3_MouseMove();  // straight from Play onto Stop
  EXPECT_EQ(w.form4->hoverCode(), 3);
  EXPECT_FALSE(w.form4->picture(7).Visible());
  EXPECT_TRUE(w.form4->picture(2).Visible());
  EXPECT_TRUE(w.form4->picture(8).Visible());
  w.form4->Form_MouseMove(0, 0, 10, 10);  // the bare window puts the idle image back
  EXPECT_EQ(w.form4->hoverCode(), 0);
  EXPECT_TRUE(w.form4->picture(3).Visible());
  EXPECT_FALSE(w.form4->picture(8).Visible());
}

TEST_F(Form4TransportTest, FullScreenOnPlayKeepsTheControlWindowOnTopOnlyWhenAsked) {
  for (bool keepControl : {true, false}) {
    w.form4->auto_fullscreen = true;
    w.form4->control_at_fullscreen = keepControl;
    // Topmost is cleared in every round, otherwise the true left by the first round would spoil
    // the second.
    w.form4->setTopMost(false);
    w.form4->Show();
    w.answerOpenWith("clip.avi");
    press(6);
    EXPECT_EQ(w.form1->MediaPlayer1().DisplaySize(), 3);
    EXPECT_EQ(w.form4->TopMost(), keepControl);
    // Leaves full screen again, so the 3 expected in the next round must come from that round's
    // own open.
    w.form1->MediaPlayer1().setDisplaySize(0);
  }
}

// ---- skins ----

QImage solid(int w, int h, QColor color) {
  // A new QImage has undefined pixels until it is filled. RGB32 reads back as opaque, so pixel()
  // can be compared directly with QColor::rgb().
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(color);
  return image;
}

// Gives each of the twelve colour records its own value, base + n, so a colour taken from the
// wrong record is noticed. With base 0x100, record 3 holds 0x103, written as the decimal text
// "259".
void writeColors(const std::filesystem::path& folder, ColorValue base) {
  RecordFile colors(folder / "kvn_colors.cfg", RecordFile::kColorsLength);
  for (int n = 1; n <= 12; ++n) {
    colors.write(n, std::to_string(base + static_cast<ColorValue>(n)));
  }
}

// One corner pixel is enough, as the test bitmaps are of a single colour.
QRgb pixelOf(const forms::PictureBox& box) {
  return box.Picture().pixel(0, 0);
}

TEST(GoskinTest, ALaterSkinOverwritesOnlyWhatItProvides) {
  PlayerWindows w;
  const auto a = w.folder / "Skins" / "A";
  const auto b = w.folder / "Skins" / "B";
  std::filesystem::create_directories(a);
  std::filesystem::create_directories(b);
  solid(31, 13, Qt::red).save(QString::fromStdString((a / "help.bmp").string()));
  solid(9, 9, Qt::red).save(QString::fromStdString((a / "exit.bmp").string()));
  solid(9, 9, Qt::blue).save(QString::fromStdString((b / "exit.bmp").string()));
  // This one file supplies two pictures, 17 and 18, which are both checked below.
  solid(347, 16, Qt::green).save(QString::fromStdString((b / "resize.bmp").string()));
  writeColors(a, 0x100);
  kvn::test::writeFile(b / "kvn_colors.cfg", "");  // empty: every colour stays
  writeOptions(w.options(), {{opt_skin_name, "A"}});
  ASSERT_TRUE(w.load());
  Form4& f = *w.form4;
  EXPECT_EQ(pixelOf(f.picture(14)), QColor(Qt::red).rgb());
  EXPECT_EQ(pixelOf(f.picture(1)), QColor(Qt::red).rgb());
  EXPECT_EQ(f.Label1.ForeColor(), 0x103u);   // record 3 of A
  EXPECT_EQ(f.Line9.BorderColor(), 0x101u);  // record 1 of A
  EXPECT_EQ(f.List1.ForeColor(), 0x10Cu);    // record 12 of A

  writeOptions(w.options(), {{opt_skin_name, "B"}});
  // Only goskin() runs here, not a second load. What B lacks must therefore survive from A: the
  // help picture and the colours stay, the exit picture changes.
  f.goskin();
  EXPECT_EQ(pixelOf(f.picture(14)), QColor(Qt::red).rgb());  // B has no help.bmp
  EXPECT_EQ(pixelOf(f.picture(1)), QColor(Qt::blue).rgb());
  EXPECT_EQ(pixelOf(f.picture(17)), QColor(Qt::green).rgb());  // the grip ...
  EXPECT_EQ(pixelOf(f.picture(18)), QColor(Qt::green).rgb());  // ... and its drag image
  EXPECT_EQ(f.Label1.ForeColor(), 0x103u);
  EXPECT_EQ(f.Line9.BorderColor(), 0x101u);
}

// The default skin is the Skins folder itself, so its bitmaps are put there directly and not in a
// subfolder.
TEST(GoskinTest, AMissingSkinFolderFallsBackToTheDefaultSkinAndABadBitmapChangesNothing) {
  PlayerWindows w;
  const auto skins = w.folder / "Skins";
  std::filesystem::create_directories(skins);
  solid(9, 9, Qt::red).save(QString::fromStdString((skins / "exit.bmp").string()));
  kvn::test::writeFile(skins / "help.bmp", "not a picture");
  std::filesystem::create_symlink("resize.bmp", skins / "resize.bmp");  // cannot even be looked at
  writeOptions(w.options(), {{opt_skin_name, "Nowhere"}});
  ASSERT_TRUE(w.load());
  // The skin named is gone (a removed folder, a damaged record): the default skin's pictures
  // give the control window its buttons, and the record keeps the name.
  EXPECT_EQ(pixelOf(w.form4->picture(1)), QColor(Qt::red).rgb());
  EXPECT_TRUE(w.form4->picture(14).Picture().isNull()) << "an unreadable bitmap is skipped";
  EXPECT_TRUE(w.form4->picture(17).Picture().isNull()) << "so is a link that loops";
  EXPECT_FALSE(std::filesystem::exists(skins / "Nowhere"));
  // The fallback is not written back, so the named skin is used again should its folder return.
  EXPECT_EQ(record(w.options(), opt_skin_name), "Nowhere");
  EXPECT_TRUE(std::filesystem::exists(skins / "kvn_colors.cfg"));  // created empty
  EXPECT_EQ(std::filesystem::file_size(skins / "kvn_colors.cfg"), 0u);
}

// Uses the skins of the built program, not a temporary folder. A bitmap added to kSkinBitmaps must
// therefore be supplied for every skin named here, or this test fails.
TEST(GoskinTest, TheBuiltSkinsHaveEveryBitmapAndAFullColoursFile) {
  for (const char* name : {"", "Blue", "Ember"}) {
    const auto folder = skinFolder(kvn::test::programFolder(), name);
    for (const SkinBitmap& bitmap : kSkinBitmaps) {
      QImage image(QString::fromStdString((folder / bitmap.file).string()));
      // Qt gives a null image both for an absent file and for one it cannot decode, so this covers
      // the two.
      EXPECT_FALSE(image.isNull()) << folder << " " << bitmap.file;
    }
    const SkinColors colors = readSkinColors(folder);
    for (const auto& color : colors) {
      EXPECT_TRUE(color.has_value()) << folder;
    }
  }
}

// ---- playlist area ----

TEST(Form4PanelTest, ThePlaylistAreaExpandsAndCollapses) {
  PlayerWindows w;
  ASSERT_TRUE(w.load());
  EXPECT_EQ(w.form4->Height(), 855);
  w.form4->Picture15_Click();
  EXPECT_TRUE(w.form4->playlistExpanded());
  EXPECT_EQ(w.form4->Height(), 2565);
  EXPECT_EQ(w.form4->Picture17.Top(), 2345);
  EXPECT_EQ(w.form4->List1.Top(), 875);
  EXPECT_EQ(w.form4->List1.Height(), 1450);
  w.form4->Picture15_Click();
  EXPECT_FALSE(w.form4->playlistExpanded());
  EXPECT_EQ(w.form4->Height(), 890);
  w.form4->Picture15_Click();
  EXPECT_EQ(w.form4->Height(), 2565);
}

TEST(Form4PanelTest, HideButtonsHideAndTheTrayMenuBringsThemBack) {
  PlayerWindows w;
  ASSERT_TRUE(w.load());
  w.form1->Show();
  w.form4->Show();
  // Picture16 sends both windows away, whereas Picture5 further down sends only the control window
  // and leaves the video window in place.
  w.form4->Picture16_Click();
  EXPECT_TRUE(sentAway(*w.form1));
  EXPECT_TRUE(sentAway(*w.form4));
  w.form1->i1_Click();  // tray menu "Show"
  EXPECT_TRUE(broughtBack(*w.form1));
  EXPECT_TRUE(broughtBack(*w.form4));
  // Bringing the windows back also gives the video window its width.
  EXPECT_EQ(w.form1->Width(), 5160);
  w.form4->Picture5_Click();
  EXPECT_TRUE(sentAway(*w.form4));
  EXPECT_TRUE(broughtBack(*w.form1));
}

TEST(Form4PanelTest, QuitKeyUnloadsBothWindows) {
  PlayerWindows w;
  writeOptions(w.options(), {{opt_volume_top, "200"}});
  ASSERT_TRUE(w.load());
  w.form1->Show();
  w.form4->Show();
  int quitKey = 232;
  w.form4->Form_KeyUp(quitKey, 0);
  // The key must lead to one unload, not one for each window.
  EXPECT_EQ(w.unloads, 1);
  EXPECT_FALSE(w.form1->Visible());
  EXPECT_FALSE(w.form4->Visible());
  // The volume record is still written on this way out, just as when the close button is clicked.
  EXPECT_EQ(record(w.options(), opt_volume_top), "200");
  EXPECT_EQ(w.form4->wizardObject(), nullptr);  // released
}

TEST(Form4PanelTest, WithoutAWizardObjectTheLoadStops) {
  PlayerWindows w;
  Form4Setup setup;
  setup.programFolder = w.folder.path();
  // A second control window over the fixture's video window, with a setup that has no
  // createWizard.
  Form4 form4(*w.form1, setup);
  EXPECT_FALSE(form4.load());
  // An ordinary load creates an absent options file, so its absence shows that the load gave up
  // before reaching that step.
  EXPECT_FALSE(std::filesystem::exists(w.options()));
}

}  // namespace
}  // namespace kvn::player

namespace kvn::player {
namespace {

TEST(Form4TrayTest, ALeftClickOnTheIconRestoresBothWindowsUnlessAJobRuns) {
  PlayerWindows w;
  ASSERT_TRUE(w.load());
  w.form4->Picture16_Click();  // hide both
  // Returns a reference, so the test can set it directly; false stands for a running job, during
  // which the click must restore nothing.
  w.form4->restoreAllowed() = false;
  // The tray icon reports through the form's mouse move, with the click's code carried in x.
  // Coordinates are in twips, 15 to a pixel, so the code 514 is passed as 514 x 15.
  w.form4->Form_MouseMove(0, 0, 514 * 15, 0);
  EXPECT_TRUE(sentAway(*w.form1));
  EXPECT_TRUE(sentAway(*w.form4));
  w.form4->restoreAllowed() = true;
  w.form4->Form_MouseMove(0, 0, 514 * 15, 0);
  EXPECT_TRUE(broughtBack(*w.form1));
  EXPECT_TRUE(broughtBack(*w.form4));
  EXPECT_EQ(w.form1->Left(), 3090);  // placed by its activation
}

TEST(Form4DragTest, DraggingTheControlWindowCarriesTheVideoWindowWhenAsked) {
  PlayerWindows w;
  ASSERT_TRUE(w.load());
  w.form1->Show();
  w.form1->Form_Activate();
  w.form4->Show();
  w.form4->move_also = true;
  // Lets the windows settle on the screen before the start point is measured.
  QApplication::processEvents();
  // The grip point is turned into screen coordinates before anything moves, so the later offsets
  // are measured from a fixed point and not from the moving window. 3150 and 780 twips are 210 and
  // 52 pixels.
  const QPoint start =
      w.form4->window()->mapToGlobal(QPoint(forms::toPixels(3150), forms::toPixels(780)));
  Form4* form4 = w.form4.get();
  // The moves and the release are queued before the button goes down, so they run once events are
  // handled, in the press or just after it. Queued later, they could come too late for a press
  // that waits for its release.
  QTimer::singleShot(0, [form4, start] {
    forms::automation::moveOnScreen(*form4, start + QPoint(10, 5));
    forms::automation::moveOnScreen(*form4, start + QPoint(20, 10));
    forms::automation::releaseOnScreen(*form4, start + QPoint(20, 10));
  });
  forms::automation::mouseDown(*w.form4, 3150, 780);
  QApplication::processEvents();
  // Only the last offset counts, as both moves start from the same point: 20 x 10 pixels are 300 x
  // 150 twips, not the sum of the two moves.
  EXPECT_EQ(w.form4->Left(), 3105 + 300);
  EXPECT_EQ(w.form4->Top(), 4950 + 150);
  // plX and plY must follow the drag, 3105 + 300 and 4950 + 150, or they would still hold the
  // place from the load.
  EXPECT_EQ(w.form4->plX, 3405);
  EXPECT_EQ(w.form4->plY, 5100);
  EXPECT_EQ(w.form1->Left(), 3090 + 300);  // moved by the same distance, and shown again
  EXPECT_EQ(w.form1->mY, 1005 + 150);
  EXPECT_TRUE(w.form1->Visible());
}

}  // namespace
}  // namespace kvn::player
