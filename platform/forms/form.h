#pragma once
// Form: one top-level window of the player or the wizard, the base class of every form class
// (Form1, Form3, Form4 ...). A form is built hidden: its constructor creates its controls at their
// design geometry and connects their handlers; Load() (or the first Show()) publishes the window
// in the window directory with the class name "ThunderRT6FormDC" and its caption, starts its
// timers and runs Form_Load; Show() shows it (modal: a nested event loop in which the other
// windows keep running but the other forms take no input, see detail/modal_block.h, until the
// form is hidden or unloaded); Hide() hides it; Unload() runs Form_QueryUnload and Form_Unload,
// hides the window, stops the timers and withdraws the window from the directory. A form may be
// loaded again after an unload; its controls keep their state. Destroying a form does not run its
// handlers: unload it first where Form_Unload must run.
//
// Geometry is in twips (15 per pixel); Left and Top place the window, Width and Height are its
// outer size (the window manager's frame included, once the window has been shown with one),
// ScaleWidth and ScaleHeight its client area, which setClientSize sets; ScaleLeft and ScaleTop
// move the origin of the controls and of the form's mouse coordinates. Key events reach
// Form_KeyDown, Form_KeyPress and Form_KeyUp before the focused control's handlers when KeyPreview
// is on, and only when the form itself has the focus when it is off. Messages sent to the window by
// the program itself (SendMessage, or through the window directory) go to WindowProc, and of those
// another process sends only the ones that cross processes (WM_CLOSE and WM_KEYUP, see
// platform/windows/cross_process_messages.h); the default WindowProc turns WM_KEYDOWN / WM_KEYUP /
// WM_CHAR into the key handlers, WM_CLOSE into an unload as the close box does, and
// WM_NCLBUTTONDOWN into the move and size loop of a borderless window (see move_size_loop.h). All
// of it runs on the GUI thread.
//
// Usage:
//
//   class Form4 : public kvn::forms::Form {
//    public:
//     Form4() : Form("Form4") {
//       setBorderStyle(vbBSNone);
//       setClientSize(5130, 855);
//       Picture7.Move(120, 525, 380, 225);
//       Picture7.Click = [this] { Picture7_Click(); };
//       Timer1.setInterval(100);
//       Timer1.Timer = [this] { Timer1_Timer(); };
//       List1.DblClick = [this] { List1_DblClick(); };
//       setKeyPreview(true);
//     }
//     void Form_Load() override { ... }
//     void Form_KeyUp(int& KeyCode, int Shift) override { if (KeyCode == 232) Unload(); }
//
//     kvn::forms::PictureBox Picture7{*this, "Picture7"};
//     kvn::forms::ListBox List1{*this, "List1"};
//     kvn::forms::TimerControl Timer1{*this, "Timer1"};
//     kvn::forms::ControlArray<kvn::forms::TextBox> Text6{*this, "Text6"};
//    private:
//     void Picture7_Click();
//     void Timer1_Timer();
//     void List1_DblClick();
//   };
//
//   Form4 form;
//   form.Show();
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include "platform/forms/detail/event_sink.h"
#include "platform/forms/units.h"
#include "platform/windows/window_directory.h"

class QEventLoop;

namespace kvn::forms {

class Control;
class Line;
class Menu;
class TimerControl;
namespace detail {
class FormWindow;
}

// Show modes.
inline constexpr int vbModeless = 0;
inline constexpr int vbModal = 1;
// Border styles.
inline constexpr int vbBSNone = 0;
inline constexpr int vbFixedSingle = 1;
inline constexpr int vbSizable = 2;
inline constexpr int vbFixedDialog = 3;
inline constexpr int vbFixedToolWindow = 4;
inline constexpr int vbSizableToolWindow = 5;
// Why a form unloads (Form_QueryUnload).
inline constexpr int vbFormControlMenu = 0;
inline constexpr int vbFormCode = 1;
// Start-up positions.
inline constexpr int vbStartUpManual = 0;
inline constexpr int vbStartUpOwner = 1;
inline constexpr int vbStartUpScreen = 2;
inline constexpr int vbStartUpWindowsDefault = 3;
// Window states.
inline constexpr int vbNormal = 0;
inline constexpr int vbMinimized = 1;
inline constexpr int vbMaximized = 2;

// The class name every form publishes in the window directory (with the caption and the
// window system's id of the window, which other processes' dialogs use as their parent).
inline constexpr const char* kFormClassName = "ThunderRT6FormDC";

class Form : public detail::EventSink {
 public:
  explicit Form(std::string name = "Form");
  ~Form() override;
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const std::string& Name() const { return name_; }

  // Life cycle.
  void Load();
  bool Loaded() const { return loaded_; }
  void Show(int modal = vbModeless, Form* owner = nullptr);
  void Hide();
  void Unload();
  bool Visible() const;
  void setVisible(bool visible);

  // Handlers the form classes override.
  virtual void Form_Load() {}
  virtual void Form_QueryUnload(int& /*Cancel*/, int /*UnloadMode*/) {}
  virtual void Form_Unload(int& /*Cancel*/) {}
  virtual void Form_Activate() {}
  virtual void Form_Deactivate() {}
  virtual void Form_Resize() {}
  virtual void Form_Click() {}
  virtual void Form_DblClick() {}
  virtual void Form_KeyDown(int& /*KeyCode*/, int /*Shift*/) {}
  virtual void Form_KeyUp(int& /*KeyCode*/, int /*Shift*/) {}
  virtual void Form_KeyPress(int& /*KeyAscii*/) {}
  virtual void Form_MouseDown(int /*Button*/, int /*Shift*/, float /*X*/, float /*Y*/) {}
  virtual void Form_MouseMove(int /*Button*/, int /*Shift*/, float /*X*/, float /*Y*/) {}
  virtual void Form_MouseUp(int /*Button*/, int /*Shift*/, float /*X*/, float /*Y*/) {}
  virtual void Form_OLEDragDrop(const std::vector<std::string>& /*Files*/, int /*Button*/,
                                int /*Shift*/, float /*X*/, float /*Y*/) {}
  // Messages to the window; see the contract above for what the default does.
  virtual intptr_t WindowProc(uint32_t msg, uintptr_t wParam, intptr_t lParam);

  // Sends a message to this window on the calling (GUI) thread.
  intptr_t SendMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam);

  // Caption and look.
  std::string Caption() const { return caption_; }
  void setCaption(const std::string& caption);
  int BorderStyle() const { return borderStyle_; }
  void setBorderStyle(int style);
  bool ControlBox() const { return controlBox_; }
  void setControlBox(bool on);
  bool MinButton() const { return minButton_; }
  void setMinButton(bool on);
  bool MaxButton() const { return maxButton_; }
  void setMaxButton(bool on);
  Colour BackColor() const;
  void setBackColor(Colour colour);
  const QImage& Picture() const;
  void setPicture(const QImage& picture);
  const QIcon& Icon() const { return icon_; }
  void setIcon(const QIcon& icon);
  int MousePointer() const { return mousePointer_; }
  void setMousePointer(int pointer);
  int OLEDropMode() const { return oleDropMode_; }
  void setOLEDropMode(int mode);
  int StartUpPosition() const { return startUpPosition_; }
  void setStartUpPosition(int position) { startUpPosition_ = position; }
  int WindowState() const;
  void setWindowState(int state);
  // Keeps the window above other windows. A window that exists changes its hints in place: it
  // is neither hidden nor made anew.
  bool TopMost() const { return topMost_; }
  void setTopMost(bool on);

  // Geometry in twips.
  float Left() const;
  float Top() const;
  float Width() const;
  float Height() const;
  void setLeft(float twips);
  void setTop(float twips);
  void setWidth(float twips);
  void setHeight(float twips);
  void Move(float left, float top, float width = -1, float height = -1);
  void setClientSize(float width, float height);
  float ScaleLeft() const { return scaleLeft_; }
  float ScaleTop() const { return scaleTop_; }
  void setScaleLeft(float twips);
  void setScaleTop(float twips);
  // The client area (Width and Height less the window manager's frame).
  float ScaleWidth() const;
  float ScaleHeight() const;

  // Keys and focus.
  bool KeyPreview() const { return keyPreview_; }
  void setKeyPreview(bool on) { keyPreview_ = on; }
  void SetFocus();
  // The control that has the keyboard focus; nullptr when none of this form's has it.
  Control* ActiveControl() const;
  bool isActiveWindow() const;

  // Shows a menu's items as a pop-up menu at a point in twips of the form's scale (or at the
  // pointer); returns when the menu closed, after the chosen item's Click ran.
  void PopupMenu(Menu& menu, float x, float y);
  void PopupMenu(Menu& menu);
  // Ends the mouse capture of any control.
  void ReleaseCapture();

  // The window as the window directory knows it (null while not loaded).
  windows::WindowId hWnd() const;
  // The top-level Qt widget (the form's client area).
  QWidget* window() const;

  // Controls and menus by designer name (and index inside a control array).
  Control* findControl(const std::string& name, int index = -1) const;
  Menu* findMenu(const std::string& name) const;
  const std::vector<Control*>& controls() const { return controls_; }

  // The forms of this process that are loaded, oldest first.
  static std::vector<Form*> Forms();
  // The form whose window is the active window of the desktop; nullptr when none of ours is.
  static Form* ActiveForm();
  // The loaded form whose caption is this; nullptr when none.
  static Form* findForm(const std::string& caption);
  // Whether the form runs a modal loop right now.
  bool showingModal() const { return modalLoop_ != nullptr; }
  // The form shown modal last that is still shown; nullptr when none is.
  static Form* modalForm();
  // Whether this form takes no input while `modal` is shown modal: it is another form and not
  // one that `modal` owns.
  bool blockedBy(const Form& modal) const;
  // Draws the lines that lie on a container (nullptr: the form itself).
  void paintLinesOf(const Control* container, QPainter& painter) const;

 protected:
  void fireMouse(detail::MouseKind kind, const detail::MouseArgs& args) override;
  void fireClick() override { Form_Click(); }
  void fireDblClick() override { Form_DblClick(); }
  void fireKeyDown(int& keyCode, int shift) override { Form_KeyDown(keyCode, shift); }
  void fireKeyUp(int& keyCode, int shift) override { Form_KeyUp(keyCode, shift); }
  void fireKeyPress(int& keyAscii) override { Form_KeyPress(keyAscii); }
  float originX() const override { return scaleLeft_; }
  float originY() const override { return scaleTop_; }
  bool acceptsDrops() const override { return oleDropMode_ == 1; }
  void filesDropped(const std::vector<std::string>& files, const detail::MouseArgs& at) override;
  void paintSurface(QPainter& painter) override;
  void resized() override;

 private:
  friend class Control;
  friend class Line;
  friend class Menu;
  friend class TimerControl;
  friend class detail::FormWindow;

  void applyWindowFlags();
  // Declares the window's type to the window manager by its buttons and owner (see
  // platform/desktop/window_type.h).
  void declareWindowType();
  void applyGeometry();
  QSize frameExtra() const;
  void placeAtStartUp(Form* owner);
  void closeRequested();
  void activationChanged(bool active);
  bool unloadWith(int unloadMode);
  void startTimers(bool on);
  void publish();
  void publishNativeHandle();

  std::string name_;
  std::unique_ptr<detail::FormWindow> window_;
  std::unique_ptr<windows::WindowRegistration> registration_;
  std::vector<Control*> controls_;
  std::vector<Line*> lines_;
  std::vector<Menu*> menus_;
  std::vector<TimerControl*> timers_;
  std::string caption_;
  QIcon icon_;
  int borderStyle_ = vbSizable;
  bool controlBox_ = true;
  bool minButton_ = true;
  bool maxButton_ = true;
  bool topMost_ = false;
  bool keyPreview_ = false;
  int mousePointer_ = 0;
  int oleDropMode_ = 0;
  int startUpPosition_ = vbStartUpWindowsDefault;
  bool placed_ = false;
  float left_ = 0, top_ = 0, width_ = 0, height_ = 0;  // as last set, in twips
  float scaleLeft_ = 0;
  float scaleTop_ = 0;
  bool loaded_ = false;
  bool unloading_ = false;
  bool active_ = false;
  QEventLoop* modalLoop_ = nullptr;
  uint64_t modalOrder_ = 0;  // while shown modal: how many modal showings came before, plus one
};

// Draws the form as it is now (also when hidden); PNG files let tests and people see it.
QImage renderForm(const Form& form);
bool renderFormToPng(const Form& form, const std::string& path);

}  // namespace kvn::forms
