// The wizard window and its object, driven as the control window and the user drive them.
#include <QListWidget>
#include <QScrollBar>
#include <set>

#include "platform/forms/keys.h"
#include "platform/forms/ui_script.h"

#include "interfaces/cwizard.h"
#include "player/records/options_record.h"
#include "player/records/record_file.h"
#include "player/wizard/tests/wizard_fixture.h"

namespace kvn::player {
namespace {

using test::WizardFixture;
using WizardWindowTest = WizardFixture;

using test::rows;

TEST_F(WizardWindowTest, RowsArriveRangeFirstThenTitle) {
  addRow("clip", "00:01:00 - 00:01:30");
  addRow("holiday", "00:00:05 - 00:00:09");
  Form3& w = form();
  EXPECT_EQ(rows(w.List1), (std::vector<std::string>{"clip", "holiday"}));
  EXPECT_EQ(rows(w.List2),
            (std::vector<std::string>{"00:01:00 - 00:01:30", "00:00:05 - 00:00:09"}));
  EXPECT_EQ(w.List1.ListIndex(), 1);
  EXPECT_EQ(w.List2.ListIndex(), 1);
  EXPECT_EQ(w.Label11.Caption(), "holiday");
  EXPECT_EQ(wizard->Get_MediaNum(), 2);
  EXPECT_EQ(wizard->Get_SelectedItem(), 1);
  // Rows came without the window being shown.
  EXPECT_FALSE(w.Visible());
}

TEST_F(WizardWindowTest, TitleWithoutRangeTakesWhatTheRangeBoxShows) {
  addRow("a", "00:00:01 - 00:00:02");
  form().Command6_Click();  // "Clear all" empties the range box
  wizard->Set_update_media_files(false);
  wizard->set_filepath("b");
  EXPECT_EQ(rows(form().List2), (std::vector<std::string>{""}));
}

TEST_F(WizardWindowTest, ClickingARowInEitherListSelectsItInBoth) {
  wizard->init();
  for (int i = 0; i < 3; ++i) {
    addRow("clip" + std::to_string(i), "00:00:0" + std::to_string(i) + " - 00:00:09");
  }
  Form3& w = form();
  clickRow(w.List1, 0);
  EXPECT_EQ(w.List2.ListIndex(), 0);
  EXPECT_EQ(wizard->Get_SelectedItem(), 0);
  EXPECT_EQ(w.Label11.Caption(), "clip0");
  EXPECT_EQ(w.Text1.Text(), "00:00:00 - 00:00:09");
  clickRow(w.List2, 1);
  EXPECT_EQ(w.List1.ListIndex(), 1);
  EXPECT_EQ(wizard->Get_SelectedItem(), 1);
  EXPECT_EQ(w.Label11.Caption(), "clip1");
}

TEST_F(WizardWindowTest, DraggingOverTheTitlesMovesTheRangesAlong) {
  wizard->init();
  for (int i = 0; i < 3; ++i) {
    addRow("clip" + std::to_string(i), "range" + std::to_string(i));
  }
  Form3& w = form();
  const QPointF first = rowCentre(w.List1, 0);
  const QPointF last = rowCentre(w.List1, 2);
  forms::automation::mouseDown(w.List1, first.x(), first.y());
  EXPECT_EQ(w.List2.ListIndex(), 0);
  forms::automation::mouseMove(w.List1, last.x(), last.y(), forms::vbLeftButton);
  EXPECT_EQ(w.List1.ListIndex(), 2);
  EXPECT_EQ(w.List2.ListIndex(), 2);
  EXPECT_EQ(w.Text1.Text(), "range2");
  EXPECT_EQ(wizard->Get_SelectedItem(), 2);
  forms::automation::mouseUp(w.List1, last.x(), last.y());
}

TEST_F(WizardWindowTest, ArrowKeysInOneListAreFollowedByTheOther) {
  wizard->init();
  for (int i = 0; i < 3; ++i) {
    addRow("clip" + std::to_string(i), "00:00:0" + std::to_string(i) + " - 00:00:09");
  }
  Form3& w = form();
  clickRow(w.List2, 2);
  w.List2.SetFocus();
  forms::automation::pressKey(w, forms::vbKeyUp);
  EXPECT_EQ(w.List2.ListIndex(), 1);
  ASSERT_TRUE(waitFor([&] { return w.List1.ListIndex() == 1; }));
  EXPECT_EQ(wizard->Get_SelectedItem(), 1);
  EXPECT_EQ(w.Label11.Caption(), "clip1");
  EXPECT_EQ(w.Text1.Text(), "00:00:01 - 00:00:09");
  w.List1.SetFocus();
  forms::automation::pressKey(w, forms::vbKeyUp);
  ASSERT_TRUE(waitFor([&] { return w.List2.ListIndex() == 0; }));
  EXPECT_EQ(wizard->Get_SelectedItem(), 0);
}

TEST_F(WizardWindowTest, ScrollingTheRangesScrollsTheTitles) {
  wizard->init();
  for (int i = 0; i < 20; ++i) {
    addRow("clip" + std::to_string(i), "00:00:00 - 00:00:01");
  }
  Form3& w = form();
  QApplication::processEvents();
  auto* ranges = qobject_cast<QListWidget*>(w.List2.widget());
  ranges->verticalScrollBar()->setValue(4);  // the user moves List2's scroll bar
  EXPECT_EQ(w.List1.TopIndex(), 4);
  auto* titles = qobject_cast<QListWidget*>(w.List1.widget());
  EXPECT_EQ(titles->indexAt(QPoint(3, 3)).row(), 4);
}

TEST_F(WizardWindowTest, RemoveItemSetsTheRemovalAndWaitsForThePoll) {
  for (const char* t : {"a", "b", "c"}) {
    addRow(t, std::string(t) + " range");
  }
  Form3& w = form();
  w.List1.setListIndex(1);
  w.List2.setListIndex(1);
  press(w.Command5);
  EXPECT_EQ(rows(w.List1), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(rows(w.List2), (std::vector<std::string>{"a range", "c range"}));
  EXPECT_EQ(w.List1.ListIndex(), 0);
  EXPECT_EQ(w.List2.ListIndex(), 0);
  EXPECT_EQ(w.Label11.Caption(), "a");
  EXPECT_EQ(w.Text1.Text(), "a range");
  EXPECT_TRUE(wizard->Get_update_media_files());
  EXPECT_EQ(wizard->Get_RemoveItem(), 1);
  EXPECT_EQ(wizard->Get_SelectedItem(), 0);
  // A second removal before the poll is ignored.
  press(w.Command5);
  press(w.Command6);
  EXPECT_EQ(w.List1.ListCount(), 2);
  EXPECT_EQ(wizard->Get_RemoveItem(), 1);
  // Once the poll has applied it, removals work again.
  wizard->Set_update_media_files(false);
  press(w.Command5);
  EXPECT_EQ(rows(w.List1), (std::vector<std::string>{"c"}));
  EXPECT_EQ(wizard->Get_RemoveItem(), 0);
}

TEST_F(WizardWindowTest, RemovingTheLastRowAndClearAllDisableTheJobs) {
  addRow("a", "r");
  Form3& w = form();
  press(w.Command5);
  EXPECT_EQ(w.List1.ListCount(), 0);
  for (forms::CommandButton* b : w.jobButtons()) {
    EXPECT_FALSE(b->Enabled()) << b->Caption();
  }
  EXPECT_EQ(w.Label11.Caption(), "");
  EXPECT_EQ(w.Text1.Text(), "");
  wizard->Set_update_media_files(false);

  addRow("b", "r");
  addRow("c", "r");
  for (forms::CommandButton* b : w.jobButtons()) {
    EXPECT_TRUE(b->Enabled());
  }
  press(w.Command6);
  EXPECT_EQ(w.List1.ListCount(), 0);
  EXPECT_EQ(w.List2.ListCount(), 0);
  EXPECT_EQ(wizard->Get_RemoveItem(), -11);
  EXPECT_TRUE(wizard->Get_update_media_files());
  EXPECT_EQ(wizard->Get_SelectedItem(), 1);  // kept
  EXPECT_FALSE(w.Command1.Enabled());

  // On an empty list "Clear all" changes nothing.
  wizard->Set_update_media_files(false);
  press(w.Command6);
  EXPECT_FALSE(wizard->Get_update_media_files());
  EXPECT_EQ(wizard->Get_RemoveItem(), -11);
}

TEST_F(WizardWindowTest, EachJobButtonRaisesOnlyItsRequestOnce) {
  addRow("a", "r");
  Form3& w = form();
  namespace ids = kvn::interfaces::cwizard;
  const std::vector<std::pair<forms::CommandButton*, com::DispId>> jobs = {
      {&w.Command1, ids::Get_smjs_video},     {&w.Command2, ids::Get_smjs_audio},
      {&w.Command3, ids::Get_smjs_image},     {&w.Command7, ids::Get_smjs_joinvideo},
      {&w.Command8, ids::Get_smjs_joinaudio}, {&w.Command9, ids::Get_smjs_mix},
  };
  auto request = [this](com::DispId id) {
    com::Variant result;
    std::vector<com::Variant> none;
    EXPECT_EQ(com::callMethod(*object, id, none, &result), com::kOk);
    EXPECT_EQ(result.type(), com::Variant::Type::boolean);
    return result.toInt32().value_or(99);
  };
  for (const auto& [button, raised] : jobs) {
    press(*button);
    press(*button);  // twice before the poll: still one request
    for (const auto& [other, id] : jobs) {
      EXPECT_EQ(request(id), id == raised ? com::kTrue : 0) << button->Caption();
    }
    EXPECT_EQ(request(raised), 0);  // cleared by the first read
  }
  // Two different requests are read in the same poll.
  press(w.Command3);
  press(w.Command9);
  EXPECT_TRUE(wizard->Get_smjs_mix());
  EXPECT_FALSE(wizard->Get_smjs_video());
  EXPECT_TRUE(wizard->Get_smjs_image());
}

TEST_F(WizardWindowTest, VisibilityAndLoadingOnDemand) {
  EXPECT_FALSE(host->isLoaded());
  // Plain getters never load the window.
  EXPECT_FALSE(wizard->Get_smjs_video());
  EXPECT_EQ(wizard->Get_MediaNum(), 0);
  wizard->hide_status();
  EXPECT_FALSE(host->isLoaded());
  EXPECT_FALSE(wizard->Get_smjs_visible());
  EXPECT_TRUE(host->isLoaded());
  EXPECT_TRUE(windows::findWindow("ThunderRT6FormDC", "Korvane Wizard"));
  wizard->init();
  EXPECT_TRUE(wizard->Get_smjs_visible());
  EXPECT_EQ(form().Caption(), "Korvane Wizard");
  wizard->hide();
  EXPECT_FALSE(wizard->Get_smjs_visible());
}

TEST_F(WizardWindowTest, ClosedWindowComesBackEmptyWithItsVariables) {
  wizard->init();
  addRow("a", "r");
  addRow("b", "r");
  press(form().Command1);
  form().window()->close();  // the close box
  QApplication::processEvents();
  EXPECT_FALSE(host->isLoaded());
  EXPECT_EQ(wizard->Get_SelectedItem(), 1);
  EXPECT_FALSE(wizard->Get_smjs_visible());  // loads it afresh
  EXPECT_EQ(wizard->Get_MediaNum(), 0);
  EXPECT_EQ(form().List1.ListCount(), 0);
  EXPECT_EQ(wizard->Get_SelectedItem(), 1);
  EXPECT_TRUE(wizard->Get_smjs_video());  // requests outlive the window
  addRow("c", "r");
  EXPECT_EQ(wizard->Get_MediaNum(), 1);
}

TEST_F(WizardWindowTest, ARowPastTheCounterLimitFailsAndChangesNothing) {
  addRow("a", "r");
  host->variables().MediaNum = 32767;
  wizard->update_numbers("00:00:01 - 00:00:02");
  wizard->set_filepath("b");
  EXPECT_TRUE(com::failed(wizard->lastResult()));
  EXPECT_EQ(form().List1.ListCount(), 1);
  EXPECT_EQ(wizard->Get_MediaNum(), 32767);
}

TEST_F(WizardWindowTest, OtherMembers) {
  std::vector<com::Variant> none;
  com::Variant result = com::Variant::fromInt32(5);
  ASSERT_EQ(com::callMethod(*object, interfaces::cwizard::Get_smjs_OutFilePath, none, &result),
            com::kOk);
  EXPECT_EQ(result.toUtf8(), "");
  std::vector<com::Variant> state{com::Variant::fromBool(true)};
  result = com::Variant::fromInt32(5);
  ASSERT_EQ(com::callMethod(*object, interfaces::cwizard::Set_update_media_files, state, &result),
            com::kOk);
  EXPECT_TRUE(result.isEmpty());
  EXPECT_TRUE(wizard->Get_update_media_files());
  std::vector<com::Variant> caption{com::Variant::fromUtf8("copying 40 %")};
  ASSERT_EQ(com::callMethod(*object, interfaces::cwizard::set_form7_status, caption), com::kOk);
  ASSERT_NE(host->statusWindow(), nullptr);
  EXPECT_EQ(host->statusWindow()->Caption(), "copying 40 %");
  EXPECT_FALSE(host->statusWindow()->Visible());
  // quit on an unloaded window changes nothing; on a loaded one it unloads it and Form7.
  wizard->init();
  ASSERT_EQ(com::callMethod(*object, interfaces::cwizard::quit), com::kOk);
  EXPECT_FALSE(host->isLoaded());
  EXPECT_EQ(host->statusWindow(), nullptr);
  ASSERT_EQ(com::callMethod(*object, interfaces::cwizard::quit), com::kOk);
}

TEST_F(WizardWindowTest, LogoOptionIsReadAtLoadAndWrittenAtOnce) {
  {
    RecordFile options(dir / "options.cfg", RecordFile::kOptionsLength);
    options.write(opt_insert_bool, "1");
    options.write(opt_insert_bitmap_path, "/pictures/logo.bmp");
    options.write(opt_insert_x, "250");
    options.write(opt_insert_y, "900");
  }
  Form3& w = form();
  EXPECT_TRUE(w.Check1.Value() == 1);
  EXPECT_TRUE(wizard->Get_InsertBOOL());
  EXPECT_EQ(wizard->Get_InsertX(), 250);
  EXPECT_EQ(wizard->Get_InsertY(), 900);
  EXPECT_EQ(wizard->Get_InsertBitmapFile(), "/pictures/logo.bmp");
  press(w.Check1);
  EXPECT_FALSE(wizard->Get_InsertBOOL());
  EXPECT_EQ(RecordFile(dir / "options.cfg", RecordFile::kOptionsLength).read(opt_insert_bool), "0");
  press(w.Check1);
  EXPECT_EQ(RecordFile(dir / "options.cfg", RecordFile::kOptionsLength).read(opt_insert_bool), "1");
  EXPECT_TRUE(wizard->Get_InsertBOOL());
}

TEST_F(WizardWindowTest, TheLogoOptionIsOnOnlyForTheText1) {
  RecordFile(dir / "options.cfg", RecordFile::kOptionsLength).write(opt_insert_bool, "1.0");
  Form3& w = form();
  EXPECT_EQ(w.Check1.Value(), 0);
  EXPECT_FALSE(wizard->Get_InsertBOOL());
}

TEST_F(WizardWindowTest, ChooseLogoStoresTheFileAndThePickedPosition) {
  kvn::test::writeFile(dir / "logo.bmp", "BM");
  {
    RecordFile options(dir / "options.cfg", RecordFile::kOptionsLength);
    options.write(opt_insert_x, "10");
    options.write(opt_insert_y, "20");
  }
  host->pickLogoPosition = [](Form3&) { return std::pair<int, int>(500, 1000); };
  Form3& w = form();
  forms::uiScript().push({"open-file", {dir.path().string(), "logo.bmp"}});
  press(w.Command10);
  const std::string path = (dir / "logo.bmp").string();
  const std::string stored = wizard->Get_InsertBitmapFile();
  ASSERT_EQ(stored.size(), 700u);
  EXPECT_EQ(stored.substr(0, stored.find('\0')), path);
  EXPECT_EQ(stored.find_first_not_of('\0', path.size()), std::string::npos);
  EXPECT_EQ(wizard->Get_InsertX(), 500);
  EXPECT_EQ(wizard->Get_InsertY(), 1000);
  RecordFile options(dir / "options.cfg", RecordFile::kOptionsLength);
  EXPECT_EQ(options.read(opt_insert_x), "500");
  EXPECT_EQ(options.read(opt_insert_y), "1000");
  EXPECT_EQ(options.read(opt_insert_bitmap_path), stored);
  EXPECT_FALSE(wizard->Get_InsertBOOL()) << "choosing a logo leaves the option alone";
}

TEST_F(WizardWindowTest, ChooseLogoCancelledOrMissingChangesNothing) {
  {
    RecordFile options(dir / "options.cfg", RecordFile::kOptionsLength);
    options.write(opt_insert_bitmap_path, "/old/logo.bmp");
    options.write(opt_insert_x, "10");
  }
  int picked = 0;
  host->pickLogoPosition = [&picked](Form3&) {
    ++picked;
    return std::pair<int, int>(1, 1);
  };
  Form3& w = form();
  forms::uiScript().push({"open-file", {"cancel"}});
  press(w.Command10);
  forms::uiScript().push({"open-file", {dir.path().string(), "no such logo.bmp"}});
  press(w.Command10);
  EXPECT_EQ(picked, 0);
  EXPECT_EQ(wizard->Get_InsertBitmapFile(), "/old/logo.bmp");
  EXPECT_EQ(wizard->Get_InsertX(), 10);
  RecordFile options(dir / "options.cfg", RecordFile::kOptionsLength);
  EXPECT_EQ(options.read(opt_insert_bitmap_path), "/old/logo.bmp");
  EXPECT_EQ(options.read(opt_insert_x), "10");
}

TEST_F(WizardWindowTest, MissingOptionsFileGivesNoLogo) {
  Form3& w = form();
  EXPECT_FALSE(w.Check1.Value() == 1);
  EXPECT_FALSE(wizard->Get_InsertBOOL());
  EXPECT_EQ(wizard->Get_InsertX(), 0);
  EXPECT_EQ(wizard->Get_InsertBitmapFile(), "");
  // Loading unchecked writes nothing.
  EXPECT_EQ(RecordFile(dir / "options.cfg", RecordFile::kOptionsLength).read(opt_insert_bool), "");
}

TEST_F(WizardWindowTest, PictureWithThreeRows) {
  wizard->init();
  savePicture(form(), "wizard-window-empty");
  addRow("Big Buck Bunny.trailer", "00:00:05 - 00:00:21");
  addRow("holiday at the lake", "00:01:00 - 00:01:30");
  addRow("concert - live", "01:02:06 - 01:04:10");
  Form3& w = form();
  clickRow(w.List1, 1);
  QImage picture = forms::renderForm(w);
  EXPECT_EQ(picture.size(), QSize(477, 281));
  // Not a blank face: the strips, the buttons' shading, the selected row and the glyphs.
  std::set<QRgb> colours;
  for (int y = 0; y < picture.height(); y += 2) {
    for (int x = 0; x < picture.width(); x += 2) {
      colours.insert(picture.pixel(x, y));
    }
  }
  EXPECT_GT(colours.size(), 40u);
  EXPECT_TRUE(std::filesystem::exists(savePicture(w, "wizard-window")));
}

}  // namespace
}  // namespace kvn::player
