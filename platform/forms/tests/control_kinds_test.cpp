// The remaining control kinds and form surfaces: control arrays with their indexes, hosted
// widgets, combo boxes, text boxes of several lines, focus and the active control, clicks and
// drops on the form's own surface in its scale.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "platform/forms/automation.h"
#include "platform/forms/forms.h"

namespace kvn::forms {
namespace {

class KindsForm : public Form {
 public:
  KindsForm() : Form("KindsForm") {
    setBorderStyle(vbBSNone);
    setClientSize(6000, 3000);
    for (int i = 0; i < 3; ++i) {
      Frame1.Load(i).Move(3000, 150, 2700, 1500);
      Frame1(i).setVisible(i == 0);
      TextBox& box = Text6.LoadOn(Frame1(i), i);
      box.Move(150, 300, 900, 300);
      box.LostFocus = [this, i] { lostFocusIndexes.push_back(i); };
    }
    Text2.Move(120, 120, 900, 300);
    Combo1.Move(120, 600, 1500, 315);
    Combo1.Click = [this] { ++comboClicks; };
    Notes.Move(120, 1200, 2400, 900);
    Video.Move(120, 2200, 1500, 600);
    setOLEDropMode(1);
  }
  void Form_MouseUp(int Button, int, float X, float Y) override {
    ups.push_back({static_cast<float>(Button), X, Y});
  }
  void Form_Click() override { ++formClicks; }
  void Form_OLEDragDrop(const std::vector<std::string>& Files, int, int, float X,
                        float Y) override {
    dropped = Files;
    dropX = X;
    dropY = Y;
  }

  ControlArray<Frame> Frame1{*this, "Frame1"};
  ControlArray<TextBox> Text6{*this, "Text6"};
  TextBox Text2{*this, "Text2"};
  ComboBox Combo1{*this, "Combo1", -1, ComboBox::vbComboDropdownList};
  TextBox Notes{*this, "Notes", -1, TextBox::SeveralLines, TextBox::vbVertical};
  HostedWidget Video{*this, "Video", new QLabel("video")};
  std::vector<int> lostFocusIndexes;
  std::vector<std::vector<float>> ups;
  int formClicks = 0;
  int comboClicks = 0;
  std::vector<std::string> dropped;
  float dropX = 0, dropY = 0;
};

class ControlKinds : public ::testing::Test {
 protected:
  void SetUp() override {
    form.Show();
    QApplication::processEvents();
  }
  KindsForm form;
};

TEST_F(ControlKinds, ControlArraysKeepTheirIndexesAndContainers) {
  EXPECT_EQ(form.Text6.Count(), 3);
  EXPECT_EQ(form.Text6.LBound(), 0);
  EXPECT_EQ(form.Text6.UBound(), 2);
  EXPECT_EQ(form.Text6(1).Index(), 1);
  EXPECT_EQ(form.Text6(1).Container(), &form.Frame1(1));
  EXPECT_EQ(form.findControl("Text6", 2), &form.Text6(2));
  EXPECT_EQ(automation::findControl(form, "Text6(2)"), &form.Text6(2));
  EXPECT_EQ(automation::findControl(form, "Text6"), nullptr);  // an array needs its index
  EXPECT_THROW(form.Text6(7), std::out_of_range);
  // Frame 0 shows; its box sits 150, 300 twips inside it.
  EXPECT_TRUE(form.Text6(0).widget()->isVisible());
  EXPECT_FALSE(form.Text6(1).widget()->isVisible());
  EXPECT_EQ(form.Text6(0).widget()->mapTo(form.window(), QPoint(0, 0)), QPoint(210, 30));

  form.Text6(0).SetFocus();
  automation::click(form.Text2);
  EXPECT_EQ(form.lostFocusIndexes, (std::vector<int>{0}));
  EXPECT_EQ(form.ActiveControl(), &form.Text2);

  form.Text6.Unload(2);
  EXPECT_EQ(form.findControl("Text6", 2), nullptr);
}

TEST_F(ControlKinds, HostedWidgetFollowsTwipsGeometryAndVisibility) {
  QWidget* video = form.Video.hosted();
  EXPECT_EQ(video->parentWidget(), form.window());
  EXPECT_EQ(video->geometry(), QRect(8, 147, 100, 40));
  form.Video.Move(0, 0, 6000, 3000);
  EXPECT_EQ(video->geometry(), QRect(0, 0, 400, 200));
  form.Video.setVisible(false);
  EXPECT_FALSE(video->isVisible());
}

TEST_F(ControlKinds, ComboListAndText) {
  ComboBox& combo = form.Combo1;
  combo.AddItem("MPEG Layer-3");
  combo.AddItem("PCM");
  combo.AddItem("ADPCM", 0);
  EXPECT_EQ(combo.ListCount(), 3);
  EXPECT_EQ(combo.ListIndex(), -1);  // adding rows chooses none
  combo.setListIndex(2);
  EXPECT_EQ(combo.Text(), "PCM");
  EXPECT_EQ(form.comboClicks, 1);
  combo.setText("ADPCM");
  EXPECT_EQ(combo.ListIndex(), 0);
  combo.RemoveItem(0);
  EXPECT_EQ(combo.List(0), "MPEG Layer-3");
  combo.Clear();
  EXPECT_EQ(combo.ListCount(), 0);
}

TEST_F(ControlKinds, TextOfSeveralLinesEndsLinesWithCrLf) {
  form.Notes.setText("Quick guide.\r\n\r\nPlease, select a topic.\r\n");
  EXPECT_EQ(form.Notes.Text(), "Quick guide.\r\n\r\nPlease, select a topic.\r\n");
  EXPECT_TRUE(form.Notes.MultiLine());
}

TEST_F(ControlKinds, FormSurfaceMouseAndDropsUseTheFormsScale) {
  form.setScaleLeft(1000);
  form.setScaleTop(500);
  automation::clickForm(form, 2500, 2810);  // a bare part of the form
  ASSERT_EQ(form.ups.size(), 1u);
  EXPECT_EQ(form.ups[0], (std::vector<float>{1, 2500, 2810}));
  EXPECT_EQ(form.formClicks, 1);
  automation::dropFiles(form, {"/media/a.avi"}, 2710, 2900);
  EXPECT_EQ(form.dropped, (std::vector<std::string>{"/media/a.avi"}));
  EXPECT_FLOAT_EQ(form.dropX, 2710);
  EXPECT_FLOAT_EQ(form.dropY, 2900);
}

}  // namespace
}  // namespace kvn::forms
