// Keys reach the form before its controls when KeyPreview is on, with Windows virtual-key codes
// and the Shift mask 1 Shift, 2 Ctrl, 4 Alt.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/forms/automation.h"
#include "platform/forms/forms.h"
#include "platform/windows/window_directory.h"

namespace kvn::forms {
namespace {

struct Seen {
  std::string who;
  int code;
  int shift;
  bool operator==(const Seen&) const = default;
};

class KeyForm : public Form {
 public:
  KeyForm() : Form("KeyForm") {
    setBorderStyle(vbBSNone);
    setClientSize(3000, 1500);
    Text1.Move(120, 120, 1500, 300);
    Text1.KeyDown = [this](int& KeyCode, int Shift) { downs.push_back({"Text1", KeyCode, Shift}); };
    Text1.KeyPress = [](int& KeyAscii) {
      if (KeyAscii == 'x') {
        KeyAscii = 0;  // refused character
      } else if (KeyAscii == 'a') {
        KeyAscii = 'A';
      }
    };
  }
  void Form_KeyDown(int& KeyCode, int Shift) override {
    downs.push_back({"Form", KeyCode, Shift});
    if (swallowInForm) {
      KeyCode = 0;
    }
  }
  void Form_KeyUp(int& KeyCode, int Shift) override { ups.push_back({"Form", KeyCode, Shift}); }

  TextBox Text1{*this, "Text1"};
  std::vector<Seen> downs;
  std::vector<Seen> ups;
  bool swallowInForm = false;
};

class KeyPreview : public ::testing::Test {
 protected:
  void SetUp() override {
    form.setKeyPreview(true);
    form.Show();
    form.Text1.SetFocus();
    QApplication::processEvents();
  }
  KeyForm form;
};

TEST_F(KeyPreview, FormSeesKeyCodesAndShiftMaskBeforeTheControl) {
  struct Case {
    int code;
    int shift;
  };
  const Case cases[] = {
      {'P', vbCtrlMask},     // Ctrl+P
      {vbKeyF4, vbAltMask},  // Alt+F4
      {'A', vbShiftMask},    // Shift+A
      {vbKeyEscape, 0},      // Esc
      {'5', 0},              // a digit
      {vbKeyLeft, 0},        // an arrow
      {vbKeyHome, vbShiftMask | vbCtrlMask},
      {vbKeyF1, 0},
      {vbKeyReturn, 0},
      {vbKeySpace, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " shift " << c.shift);
    form.downs.clear();
    form.ups.clear();
    automation::pressKey(form, c.code, c.shift);
    ASSERT_EQ(form.downs.size(), 2u);
    EXPECT_EQ(form.downs[0], (Seen{"Form", c.code, c.shift}));
    EXPECT_EQ(form.downs[1], (Seen{"Text1", c.code, c.shift}));
    ASSERT_EQ(form.ups.size(), 1u);
    EXPECT_EQ(form.ups[0], (Seen{"Form", c.code, c.shift}));
  }
}

TEST_F(KeyPreview, AModifierKeyAloneCountsAsHeldWhileDown) {
  struct Case {
    int code;
    int downShift;
  };
  const Case cases[] = {
      {vbKeyShift, vbShiftMask}, {vbKeyControl, vbCtrlMask}, {vbKeyMenu, vbAltMask}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    form.downs.clear();
    form.ups.clear();
    automation::pressKey(form, c.code);
    ASSERT_FALSE(form.downs.empty());
    EXPECT_EQ(form.downs[0], (Seen{"Form", c.code, c.downShift}));
    ASSERT_EQ(form.ups.size(), 1u);
    EXPECT_EQ(form.ups[0], (Seen{"Form", c.code, 0}));
  }
}

TEST(VirtualKeys, QtKeysMapToWindowsCodes) {
  struct Case {
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    int code;
  };
  const Case cases[] = {
      {Qt::Key_P, Qt::ControlModifier, 80},
      {Qt::Key_F4, Qt::AltModifier, 115},
      {Qt::Key_Exclam, Qt::ShiftModifier, '1'},  // shifted digits give their key's code
      {Qt::Key_ParenRight, Qt::ShiftModifier, '0'},
      {Qt::Key_Plus, Qt::NoModifier, 187},
      {Qt::Key_Minus, Qt::NoModifier, 189},
      {Qt::Key_5, Qt::KeypadModifier, 101},  // numeric keypad 5
      {Qt::Key_Asterisk, Qt::KeypadModifier, 106},
      {Qt::Key_Delete, Qt::NoModifier, 46},
      {Qt::Key_PageDown, Qt::NoModifier, 34},
      {Qt::Key_F12, Qt::NoModifier, 123},
      {Qt::Key_unknown, Qt::NoModifier, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.qtKey);
    EXPECT_EQ(virtualKeyCode(c.qtKey, c.modifiers), c.code);
  }
  EXPECT_EQ(shiftMask(Qt::ShiftModifier | Qt::AltModifier), 5);
  EXPECT_EQ(modifiersOf(6), Qt::ControlModifier | Qt::AltModifier);
}

TEST_F(KeyPreview, HandlersCanRefuseOrReplaceKeys) {
  automation::typeText(form, "bxa");
  EXPECT_EQ(form.Text1.Text(), "bA");  // x refused, a replaced by A

  form.swallowInForm = true;
  form.downs.clear();
  automation::pressKey(form, vbKeyBack);
  EXPECT_EQ(form.Text1.Text(), "bA");  // KeyCode 0 in the form keeps the key from the box
  ASSERT_EQ(form.downs.size(), 1u);
}

TEST_F(KeyPreview, WithoutPreviewOnlyTheFocusedControlSeesKeys) {
  form.setKeyPreview(false);
  automation::pressKey(form, 'P', vbCtrlMask);
  ASSERT_EQ(form.downs.size(), 1u);
  EXPECT_EQ(form.downs[0].who, "Text1");

  form.SetFocus();  // the form itself has the focus: its handlers see the key
  form.downs.clear();
  automation::pressKey(form, vbKeyEscape);
  ASSERT_EQ(form.downs.size(), 1u);
  EXPECT_EQ(form.downs[0], (Seen{"Form", vbKeyEscape, 0}));
}

TEST_F(KeyPreview, KeyUpSentThroughTheWindowDirectoryReachesTheForm) {
  const windows::WindowId id = form.hWnd();
  ASSERT_FALSE(id.isNull());
  EXPECT_EQ(windows::findWindow(kFormClassName, ""), id);
  windows::sendMessage(id, WM_KEYUP, 232, 0);
  ASSERT_EQ(form.ups.size(), 1u);
  EXPECT_EQ(form.ups[0], (Seen{"Form", 232, 0}));
}

}  // namespace
}  // namespace kvn::forms
