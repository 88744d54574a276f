// The wizard's quick guide and its logo position picker, driven as a user drives them. The
// picker's preview comes from a clip made by the ffmpeg tool and is read back from the bitmap
// file the picker wrote.
#include <stdlib.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "platform/forms/automation.h"
#include "platform/forms/ui_script.h"
#include "player/wizard/form3.h"
#include "player/wizard/form9.h"
#include "player/wizard/insert_bmp_form.h"
#include "player/wizard/quick_guide_topics.h"
#include "player/wizard/temp_path.h"
#include "player/wizard/wizard_variables.h"
#include "tests/support/fixture_clips.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_environment.h"

namespace kvn::player {
namespace {

namespace automation = forms::automation;
namespace fs = std::filesystem;

fs::path picturesFolder() {
  const fs::path folder = kvn::test::programFolder().parent_path() / "test-pictures";
  fs::create_directories(folder);
  return folder;
}

TEST(QuickGuideTest, TopicsReplaceTheTextAndEveryOpeningStartsWithTheWelcome) {
  Form9 guide;
  guide.Show();
  QApplication::processEvents();
  EXPECT_EQ(guide.Caption(), "Korvane Wizard - Quick Guide");
  EXPECT_TRUE(guide.TopMost());
  EXPECT_EQ(guide.Text1.Text(), kQuickGuideWelcome);
  EXPECT_EQ(std::string(kQuickGuideWelcome).substr(0, 43),
            "Quick guide on how to use Korvane Wizard.\r\n");
  forms::renderFormToPng(guide, (picturesFolder() / "quick_guide.png").string());

  automation::click(guide.Label6);
  const std::string joinAudio = guide.Text1.Text();
  const std::string last =
      "6) Finally, choose audio codec and corresponding parameters as in case of single audio "
      "fragment.";
  ASSERT_GE(joinAudio.size(), last.size());
  EXPECT_EQ(joinAudio.substr(joinAudio.size() - last.size()), last);
  EXPECT_EQ(joinAudio.rfind("You can join: ANY supported types of audio files", 0), 0u);

  automation::click(guide.Label2);
  automation::click(guide.Label2);
  const std::string image = guide.Text1.Text();
  EXPECT_EQ(image, quickGuideText(0));
  EXPECT_EQ(image.find("You can extract single frame"),
            image.rfind("You can extract single frame"));
  EXPECT_NE(image.find("for example:\r\n\r\nFROM: AVI, MPEG, WMV, ASF, BMP, JPEG, TGA, GIF, "
                       "Animated GIF etc.;\r\nTO: BMP or JPEG;\r\n\r\n"),
            std::string::npos);
  forms::renderFormToPng(guide, (picturesFolder() / "quick_guide_image_topic.png").string());

  automation::click(guide.Command1);
  EXPECT_FALSE(guide.Loaded());
  guide.Show();
  EXPECT_EQ(guide.Text1.Text(), kQuickGuideWelcome);
}

TEST(QuickGuideTest, EveryTopicEndsWithoutALineBreakAndSeparatesItsParagraphs) {
  forms::Label* labels[7] = {};
  Form9 guide;
  labels[0] = &guide.Label2;
  labels[1] = &guide.Label3;
  labels[2] = &guide.Label4;
  labels[3] = &guide.Label5;
  labels[4] = &guide.Label6;
  labels[5] = &guide.Label7;
  labels[6] = &guide.Label8;
  guide.Show();
  for (int topic = 0; topic < kQuickGuideTopics; ++topic) {
    automation::click(*labels[topic]);
    const std::string text = guide.Text1.Text();
    EXPECT_EQ(text, quickGuideText(topic)) << topic;
    EXPECT_NE(text.substr(text.size() - 2), "\r\n") << topic;
    EXPECT_EQ(text.find("\r\n\r\n\r\n"), std::string::npos) << topic;
    EXPECT_EQ(labels[topic]->ForeColor(), forms::RGB(0, 0, 192));
  }
  // Exact paragraphs keep their own blanks.
  EXPECT_NE(quickGuideText(3).find("WMA,  BMP"), std::string::npos);
  EXPECT_NE(quickGuideText(2).find("audio parameters. \r\n"), std::string::npos);
}

TEST(QuickGuideTest, TheWizardsGuideButtonShowsItModalUntilOk) {
  kvn::test::TempDir dir("kvn-guide");
  WizardVariables variables;
  Form3 wizard(variables, dir / "options.cfg");
  wizard.Show();
  forms::uiScript().clear();
  forms::uiScript().push({"form-click", {"Korvane Wizard - Quick Guide", "Label7"}});
  forms::uiScript().push({"form-click", {"Korvane Wizard - Quick Guide", "Command1"}});
  showQuickGuide(wizard);  // returns once "OK" closed it
  EXPECT_EQ(forms::uiScript().pending(), 0u);
  EXPECT_EQ(forms::Form::findForm("Korvane Wizard - Quick Guide"), nullptr);
}

TEST(TempPathTest, StripNullsAndTheTemporaryFolder) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain text", "plain text"},
      {std::string(5, '\0'), ""},
      {std::string("a\0b\0\0c", 6), "abc"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(strip_nulls(in), out);
  }
  const std::string temp = get_temp_path();
  ASSERT_FALSE(temp.empty());
  EXPECT_EQ(temp.back(), '/');
  EXPECT_TRUE(fs::is_directory(temp));
}

TEST(LogoPositionTest, ThousandthsRoundHalvesToEvenAndStayInRange) {
  const struct {
    float place, freeSize;
    int value;
  } cases[] = {
      {0, 8000, 0},       {100, 8000, 12},    // 12.5 gives 12
      {108, 8000, 14},    {4000, 8000, 500},  // 13.5 gives 14
      {8000, 8000, 1000}, {9000, 8000, 1000}, {-300, 8000, 0}, {50, 0, 0}, {50, -20, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(logoPositionValue(c.place, c.freeSize), c.value) << c.place << " of " << c.freeSize;
  }
}

class LogoPickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    forms::uiScript().clear();
    const char* old = getenv("TMPDIR");
    oldTemp = old ? old : "";
    hadTemp = old != nullptr;
    setenv("TMPDIR", dir.path().c_str(), 1);  // the preview file stays inside this test's folder
    logo = dir / "logo.avi";
    ASSERT_TRUE(
        kvn::test::makeClip(logo, {.seconds = 1.0, .width = 184, .height = 160, .audio = false}));
  }
  void TearDown() override {
    forms::uiScript().clear();
    if (hadTemp) {
      setenv("TMPDIR", oldTemp.c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }
  void answer(const char* yesOrNo) { forms::uiScript().push({"message-box", {yesOrNo}}); }
  // One move of the picture by (dx, dy) twips from a grab at (100, 100) inside it.
  void dragBy(InsertBMPForm& picker, float dx, float dy) {
    automation::mouseDown(picker.Picture1, 100, 100);
    automation::mouseMove(picker.Picture1, 100 + dx, 100 + dy);
    automation::mouseUp(picker.Picture1, 100, 100);
  }

  kvn::test::TempDir dir{"kvn-picker"};
  fs::path logo;
  std::string oldTemp;
  bool hadTemp = false;
};

TEST_F(LogoPickerTest, ThePreviewIsTheLogosFirstFrameAtTheBoxsDesignSize) {
  InsertBMPForm picker(logo.string() + std::string(3, '\0'));
  picker.Show();
  QApplication::processEvents();
  ASSERT_TRUE(picker.previewShown());
  EXPECT_EQ(picker.WindowState(), forms::vbMaximized);
  EXPECT_EQ(picker.Caption(),
            "Position of image in a video fragment - Drag and Drop - X: 0   Y: 0");
  const QImage preview(QString::fromStdString((dir / "kwfpins.bmp").string()));
  ASSERT_FALSE(preview.isNull()) << "the preview file is written to the temporary folder";
  EXPECT_EQ(preview.width(), 92);
  EXPECT_EQ(preview.height(), 80);
  const QImage rgb = preview.convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(kvn::test::frameNumberAt(rgb.constBits(), rgb.width(), rgb.height(),
                                     static_cast<int>(rgb.bytesPerLine())),
            0);
  EXPECT_EQ(picker.Picture1.Picture().size(), preview.size());
  forms::renderFormToPng(picker, (picturesFolder() / "logo_picker.png").string());

  // Restoring the window maximises it again.
  picker.setWindowState(forms::vbNormal);
  QApplication::processEvents();
  EXPECT_EQ(picker.WindowState(), forms::vbMaximized);
}

TEST_F(LogoPickerTest, DraggingGivesThousandthsOfTheFreeRoomAndReleasePullsThePictureInside) {
  InsertBMPForm picker(logo.string());
  picker.Show();
  QApplication::processEvents();
  const float freeWidth = picker.Width() - picker.Picture1.Width();
  const float freeHeight = picker.Height() - picker.Picture1.Height();
  ASSERT_GT(freeWidth, 0);

  answer("no");  // keeps the picker open for another drag
  dragBy(picker, 1200, 600);
  EXPECT_TRUE(picker.Visible());
  EXPECT_FLOAT_EQ(picker.Picture1.Left(), 1200);
  EXPECT_FLOAT_EQ(picker.Picture1.Top(), 600);
  EXPECT_EQ(picker.percX, logoPositionValue(1200, freeWidth));
  EXPECT_EQ(picker.percY, logoPositionValue(600, freeHeight));
  EXPECT_GT(picker.percX, 0);
  EXPECT_EQ(picker.Caption(), "Position of image in a video fragment - Drag and Drop - X: " +
                                  std::to_string(picker.percX) +
                                  "   Y: " + std::to_string(picker.percY));

  answer("no");
  dragBy(picker, -5000, 0);  // past the left edge
  EXPECT_EQ(picker.percX, 0);
  EXPECT_FLOAT_EQ(picker.Picture1.Left(), 0);
  EXPECT_FLOAT_EQ(picker.Picture1.Top(), 600);

  answer("yes");
  dragBy(picker, freeWidth + 3000, freeHeight + 3000);  // past the right and bottom edges
  EXPECT_EQ(picker.percX, 1000);
  EXPECT_EQ(picker.percY, 1000);
  EXPECT_FLOAT_EQ(picker.Picture1.Left(), freeWidth);
  EXPECT_FLOAT_EQ(picker.Picture1.Top(), freeHeight);
  EXPECT_FALSE(picker.Visible()) << "Yes hides the picker";
  EXPECT_EQ(forms::uiScript().pending(), 0u);
}

TEST_F(LogoPickerTest, ChooseLogoReadsThePositionAndALogoWithoutVideoGivesZero) {
  WizardVariables variables;
  Form3 wizard(variables, dir / "options.cfg");
  wizard.Show();
  variables.TrueInsertBitmapPath = logo.string() + std::string(20, '\0');
  // Accepting without dragging: the picture's place at the top-left corner.
  wizard.setCaption(wizard.Caption());
  forms::uiScript().push({"form-click",
                          {"Position of image in a video fragment - Drag and Drop - "
                           "X: 0   Y: 0",
                           "Picture1"}});
  answer("yes");
  EXPECT_EQ(pickLogoPosition(wizard), std::make_pair(0, 0));
  EXPECT_EQ(forms::uiScript().pending(), 0u);

  const fs::path sound = dir / "sound.wav";
  ASSERT_TRUE(kvn::test::makeClip(sound, {.seconds = 1.0, .video = false}));
  variables.TrueInsertBitmapPath = sound.string();
  EXPECT_EQ(pickLogoPosition(wizard), std::make_pair(0, 0));  // closes at once by itself
  variables.TrueInsertBitmapPath = (dir / "missing.avi").string();
  EXPECT_EQ(pickLogoPosition(wizard), std::make_pair(0, 0));
}

}  // namespace
}  // namespace kvn::player
