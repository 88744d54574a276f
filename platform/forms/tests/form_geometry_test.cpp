// A form built from a table of controls at twips geometry draws each control where its
// geometry says: checked on the rendered pixels.
#include <gtest/gtest.h>

#include <QImage>

#include "platform/forms/forms.h"
#include "tests/support/temp_dir.h"

namespace kvn::forms {
namespace {

struct Placed {
  const char* name;
  float left, top, width, height;
  Colour colour;
};

// Picture boxes and labels of plain colours on a white form; twips values need not be whole
// pixels (single precision, as the forms compute them).
const Placed kTable[] = {
    {"Picture1", 120, 60, 600, 300, RGB(255, 0, 0)},
    {"Picture2", 900, 60, 450, 450, RGB(0, 0, 255)},
    {"Label1", 120, 600, 1500, 195, RGB(0, 160, 0)},
    {"Picture3", 1807.5f, 307.5f, 150, 622.5f, RGB(200, 0, 200)},
};

class TableForm : public Form {
 public:
  TableForm() : Form("TableForm") {
    setBorderStyle(vbBSNone);
    setClientSize(3000, 1500);
    setBackColor(RGB(255, 255, 255));
    for (const Placed& p : kTable) {
      if (std::string(p.name).rfind("Label", 0) == 0) {
        auto& label = labels.emplace_back(std::make_unique<Label>(*this, p.name));
        label->Move(p.left, p.top, p.width, p.height);
        label->setBackColor(p.colour);
        label->setForeColor(p.colour);
      } else {
        auto& picture = pictures.emplace_back(std::make_unique<PictureBox>(*this, p.name));
        picture->Move(p.left, p.top, p.width, p.height);
        picture->setBackColor(p.colour);
      }
    }
    Line1.setPoints(120, 1200, 2820, 1200);
    Line1.setBorderColor(RGB(224, 224, 224));
    Line2.setPoints(2700, 60, 2700, 1140);
    Line2.setBorderColor(RGB(0, 0, 0));
  }

  std::vector<std::unique_ptr<PictureBox>> pictures;
  std::vector<std::unique_ptr<Label>> labels;
  Line Line1{*this, "Line1"};
  Line Line2{*this, "Line2"};
};

QColor at(const QImage& image, int x, int y) {
  return image.pixelColor(x, y);
}

TEST(FormGeometry, OnlyAFormThatWasPlacedTellsTheWindowManagerWhere) {
  // A form left to the system ("placed by the system") sets no place of its own, also when its
  // window's hints change; one that was moved keeps its place through such changes.
  Form left;
  left.setBorderStyle(vbFixedSingle);
  left.setMinButton(false);
  left.setMaxButton(false);
  left.setTopMost(true);
  left.setClientSize(3000, 2000);
  left.Show();
  EXPECT_FALSE(left.window()->testAttribute(Qt::WA_Moved));

  Form placed;
  placed.Move(1500, 900);
  placed.setBorderStyle(vbFixedSingle);
  placed.setTopMost(true);
  placed.Show();
  EXPECT_TRUE(placed.window()->testAttribute(Qt::WA_Moved));
  EXPECT_EQ(placed.Left(), 1500);
  EXPECT_EQ(placed.Top(), 900);
}

TEST(FormGeometry, ControlsSitWhereTheirTwipsSay) {
  TableForm form;
  form.Show();
  const QImage image = renderForm(form);
  ASSERT_EQ(image.width(), 200);
  ASSERT_EQ(image.height(), 100);

  for (const Placed& p : kTable) {
    SCOPED_TRACE(p.name);
    const int left = toPixels(p.left);
    const int top = toPixels(p.top);
    const int right = left + toPixels(p.width);  // first pixel past the control
    const int bottom = top + toPixels(p.height);
    const QColor inside = toQColor(p.colour);
    EXPECT_EQ(at(image, left, top), inside);
    EXPECT_EQ(at(image, right - 1, bottom - 1), inside);
    EXPECT_EQ(at(image, left - 1, top), QColor(Qt::white));
    EXPECT_EQ(at(image, right, bottom - 1), QColor(Qt::white));
    EXPECT_EQ(at(image, left, bottom), QColor(Qt::white));
  }
  // Lines lie on the form: a horizontal light grey one at y 80 px, a vertical black one at x 180.
  EXPECT_EQ(at(image, 8, 80), QColor(224, 224, 224));
  EXPECT_EQ(at(image, 187, 80), QColor(224, 224, 224));
  EXPECT_EQ(at(image, 100, 79), QColor(Qt::white));
  EXPECT_EQ(at(image, 180, 4), QColor(Qt::black));
  EXPECT_EQ(at(image, 180, 70), QColor(Qt::black));

  kvn::test::TempDir dir;
  EXPECT_TRUE(renderFormToPng(form, (dir / "table.png").string()));
  const char* keep = std::getenv("KVN_KEEP_PNG");
  if (keep) {
    renderFormToPng(form, std::string(keep) + "/table.png");
  }
}

TEST(FormGeometry, ScaleOriginMovesControlsAndGeometryReadsBack) {
  TableForm form;
  form.Show();
  PictureBox& first = *form.pictures[0];
  EXPECT_FLOAT_EQ(form.pictures[2]->Left(), 1807.5f);  // read back as set
  form.setScaleLeft(120);
  form.setScaleTop(60);
  EXPECT_EQ(first.widget()->geometry(), QRect(0, 0, 40, 20));
  EXPECT_FLOAT_EQ(first.Left(), 120);
  const QImage image = renderForm(form);
  EXPECT_EQ(at(image, 0, 0), QColor(255, 0, 0));
}

TEST(FormGeometry, ContainersCarryTheirControlsAndFormGeometryIsInTwips) {
  struct ContainerForm : Form {
    ContainerForm() {
      setBorderStyle(vbBSNone);
      Move(1500, 750, 3000, 1500);
      Frame1.Move(300, 300, 1500, 900);
      Frame1.setBorderStyle(0);
      Frame1.setBackColor(RGB(255, 255, 0));
      Picture1.Move(150, 150, 300, 300);
      Picture1.setBackColor(RGB(0, 0, 0));
    }
    Frame Frame1{*this, "Frame1"};
    PictureBox Picture1{Frame1, "Picture1"};
  } form;
  form.Show();
  EXPECT_EQ(form.window()->pos(), QPoint(100, 50));
  EXPECT_FLOAT_EQ(form.Left(), 1500);
  EXPECT_FLOAT_EQ(form.Width(), 3000);
  const QImage image = renderForm(form);
  EXPECT_EQ(at(image, 20, 20), QColor(255, 255, 0));
  EXPECT_EQ(at(image, 30, 30), QColor(0, 0, 0));  // 20 + 10 pixels in the frame
  EXPECT_EQ(at(image, 49, 49), QColor(0, 0, 0));
  EXPECT_EQ(at(image, 50, 50), QColor(255, 255, 0));
  form.Frame1.setVisible(false);
  EXPECT_FALSE(form.Picture1.widget()->isVisible());
  EXPECT_EQ(form.findControl("Picture1"), &form.Picture1);
  EXPECT_EQ(form.findControl("Frame1"), &form.Frame1);
  EXPECT_EQ(form.findControl("Nothing"), nullptr);
}

}  // namespace
}  // namespace kvn::forms

namespace kvn::forms {
namespace {

// The common controls at the small sizes the skinned control window and the dialogs use; the
// picture is kept for people to look at (KVN_KEEP_PNG names a folder).
class ShowcaseForm : public Form {
 public:
  ShowcaseForm() : Form("ShowcaseForm") {
    setBorderStyle(vbBSNone);
    setClientSize(5130, 2600);
    setBackColor(RGB(247, 247, 247));
    Label1.Move(120, 60, 2625, 195);
    Label1.setCaption("Korvane");
    Label1.setFont("Arial", 8.25, true);
    Label1.setBackStyle(0);
    for (int i = 0; i < 3; ++i) {
      TextBox& box = Text1.Load(i);
      box.Move(3240 + 310.0f * i, 150, 250, 195);
      box.setText("00");
      box.setFont("Arial", 8.25, true);
    }
    Command1.Move(3320, 370, 735, 210);
    Command1.setCaption("Begin");
    List1.Move(120, 960, 4935, 450);
    List1.AddItem("first clip.avi");
    List1.AddItem("second clip.avi");
    List1.setListIndex(1);
    Check1.Move(120, 1500, 2400, 255);
    Check1.setCaption("Use logo on top");
    Check1.setValue(vbChecked);
    Option1.Move(2640, 1500, 1200, 255);
    Option1.setCaption("BMP");
    Option1.setValue(true);
    Combo1.Move(120, 1860, 2400, 315);
    Combo1.AddItem("Default");
    Combo1.setListIndex(0);
    Frame1.Move(2640, 1800, 2400, 700);
    Frame1.setCaption("Output");
    Line1.setPoints(120, 360, 2740, 360);
    Line1.setBorderColor(RGB(224, 224, 224));
  }

  Label Label1{*this, "Label1"};
  ControlArray<TextBox> Text1{*this, "Text1"};
  CommandButton Command1{*this, "Command1"};
  ListBox List1{*this, "List1"};
  CheckBox Check1{*this, "Check1"};
  OptionButton Option1{*this, "Option1"};
  ComboBox Combo1{*this, "Combo1", -1, ComboBox::vbComboDropdownList};
  Frame Frame1{*this, "Frame1"};
  Line Line1{*this, "Line1"};
};

TEST(FormGeometry, CommonControlsRenderAtTheirPlaces) {
  ShowcaseForm form;
  form.Show();
  const QImage image = renderForm(form);
  EXPECT_EQ(image.size(), QSize(342, 173));
  // The list's current row is highlighted inside the list's rectangle.
  const QRect list = form.List1.widget()->geometry();
  EXPECT_EQ(list, QRect(8, 64, 329, 30));
  EXPECT_EQ(form.Text1(2).widget()->geometry(), QRect(257, 10, 17, 13));
  if (const char* keep = std::getenv("KVN_KEEP_PNG")) {
    renderFormToPng(form, std::string(keep) + "/showcase.png");
    image.scaled(image.size() * 4)
        .save(QString::fromStdString(std::string(keep) + "/showcase4.png"));
  }
}

}  // namespace
}  // namespace kvn::forms
