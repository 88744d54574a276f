#pragma once
// Control: the common part of every control on a form. A control has its designer name (and
// index inside a control array), a container (the form, a frame or a picture box), geometry in
// twips relative to its container (the form's ScaleLeft and ScaleTop move the origin), Visible,
// Enabled, a tooltip, a mouse pointer, and the events every control kind may fire. Handlers are
// plain callables that the form connects in its constructor:
//
//   Picture7.Click = [this] { Picture7_Click(); };
//   List1.MouseUp = [this](int Button, int Shift, float X, float Y) { List1_MouseUp(Button, ...);
//   };
//
// Geometry reads back exactly what was set (single precision); the widget sits at the nearest
// whole pixel. A control belongs to its form for the form's lifetime; it is created in the form's
// constructor, after its container.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QCursor>
#include <QPointer>
#include <QWidget>

#include "platform/forms/detail/event_sink.h"
#include "platform/forms/units.h"

namespace kvn::forms {

class Form;
class Control;

// Where a control is placed: on a form, or inside a container control (frame, picture box).
class Host {
 public:
  Host(Form& form);          // NOLINT(google-explicit-constructor): reads like the designer
  Host(Control& container);  // NOLINT(google-explicit-constructor)

  Form& form() const { return *form_; }
  Control* container() const { return container_; }
  QWidget* surface() const;

 private:
  Form* form_;
  Control* container_;
};

using MouseHandler = std::function<void(int Button, int Shift, float X, float Y)>;
using KeyHandler = std::function<void(int& KeyCode, int Shift)>;
using KeyPressHandler = std::function<void(int& KeyAscii)>;
using DropHandler = std::function<void(const std::vector<std::string>& Files, int Button, int Shift,
                                       float X, float Y)>;

// Mouse pointers (MousePointer).
inline constexpr int vbDefault = 0;
inline constexpr int vbArrow = 1;
inline constexpr int vbCrosshair = 2;
inline constexpr int vbIbeam = 3;
inline constexpr int vbSizeAll = 5;
inline constexpr int vbSizeNESW = 6;
inline constexpr int vbSizeNS = 7;
inline constexpr int vbSizeNWSE = 8;
inline constexpr int vbSizeWE = 9;
inline constexpr int vbUpArrow = 10;
inline constexpr int vbHourglass = 11;
inline constexpr int vbNoDrop = 12;
inline constexpr int vbCustom = 99;

class Control : public detail::EventSink {
 public:
  ~Control() override;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& Name() const { return name_; }
  int Index() const { return index_; }  // -1 outside a control array
  Form& Parent() const { return *form_; }
  Control* Container() const { return container_; }

  float Left() const { return left_; }
  float Top() const { return top_; }
  float Width() const { return width_; }
  float Height() const { return height_; }
  void setLeft(float twips);
  void setTop(float twips);
  void setWidth(float twips);
  void setHeight(float twips);
  // Sets the geometry at once (a negative width or height keeps the current one).
  void Move(float left, float top, float width = -1, float height = -1);

  bool Visible() const;
  void setVisible(bool visible);
  bool Enabled() const;
  void setEnabled(bool enabled);
  std::string ToolTipText() const;
  void setToolTipText(const std::string& text);
  int MousePointer() const { return mousePointer_; }
  void setMousePointer(int pointer);
  // The custom pointer shown when MousePointer is vbCustom.
  void setMouseIcon(const QCursor& cursor);
  // 0 none, 1 manual: dropped files reach OLEDragDrop.
  int OLEDropMode() const { return oleDropMode_; }
  void setOLEDropMode(int mode);
  // The font of the control's text (points may have fractions, as 8.25).
  void setFont(const std::string& name, double points, bool bold = false);
  void SetFocus();
  bool hasFocus() const;
  void Refresh();
  void ZOrder(int position = 0);  // 0: in front of its siblings, 1: behind

  // The Qt widget behind the control (nullptr for lines and timers).
  QWidget* widget() const { return widget_; }
  // The widget that holds child controls when this control is a container.
  virtual QWidget* surface() const { return nullptr; }

  std::function<void()> Click;
  std::function<void()> DblClick;
  std::function<void()> GotFocus;
  std::function<void()> LostFocus;
  MouseHandler MouseDown;
  MouseHandler MouseMove;
  MouseHandler MouseUp;
  KeyHandler KeyDown;
  KeyHandler KeyUp;
  KeyPressHandler KeyPress;
  DropHandler OLEDragDrop;

  // Re-places the widget after the container's origin changed.
  void applyGeometry();

 protected:
  Control(Host host, std::string name, int index);
  // Takes the control's widget (created with host.surface() as its Qt parent).
  void attach(QWidget* widget);
  void fireClickEvent();

  void fireMouse(detail::MouseKind kind, const detail::MouseArgs& args) override;
  void fireClick() override { fireClickEvent(); }
  void fireDblClick() override;
  Form* previewForm() const override;
  void fireKeyDown(int& keyCode, int shift) override;
  void fireKeyUp(int& keyCode, int shift) override;
  void fireKeyPress(int& keyAscii) override;
  void focusChanged(bool gained) override;
  bool acceptsDrops() const override { return oleDropMode_ == 1; }
  void filesDropped(const std::vector<std::string>& files, const detail::MouseArgs& at) override;

 private:
  Form* form_;
  Control* container_;
  std::string name_;
  int index_;
  QPointer<QWidget> widget_;
  float left_ = 0;
  float top_ = 0;
  float width_ = 0;
  float height_ = 0;
  int mousePointer_ = vbDefault;
  std::optional<QCursor> mouseIcon_;
  int oleDropMode_ = 0;
};

// The Qt cursor of a mouse pointer value.
Qt::CursorShape cursorShape(int mousePointer);

}  // namespace kvn::forms
