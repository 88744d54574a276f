#pragma once
// EventSink: what the widgets of the form layer report their input to. It turns Qt's mouse and
// key events into the forms' events: MouseDown / MouseMove / MouseUp with Button, Shift and
// X, Y in twips, Click and DblClick in the order a user of the forms expects, key events with
// virtual-key codes and key preview by the form, focus changes, resizes and file drops.
// Controls and forms derive from it; the widgets hold a pointer to their sink.
#include <string>
#include <vector>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace kvn::forms {
class Form;
}

namespace kvn::forms::detail {

struct MouseArgs {
  int Button = 0;
  int Shift = 0;
  float X = 0;
  float Y = 0;
};

enum class MouseKind { down, move, up };

// What a key press handler decided: let the widget see the key, swallow it, or let the widget see
// a replaced character instead.
struct KeyOutcome {
  bool swallow = false;
  int replacedAscii = 0;  // non-zero: the widget gets this character instead
};

// Where the pointer was (global pixels) at the last mouse event any form or control saw.
QPointF lastPointerPosition();
void notePointerPosition(QPointF global);

class EventSink {
 public:
  virtual ~EventSink();

  // Reported by the widgets after their own handling of the event.
  void mousePressed(QWidget& widget, const QMouseEvent& event);
  void mouseMoved(QWidget& widget, const QMouseEvent& event);
  void mouseReleased(QWidget& widget, const QMouseEvent& event);
  void mouseDoubleClicked(QWidget& widget, const QMouseEvent& event);
  // Reported before the widget's own handling.
  KeyOutcome keyPressed(const QKeyEvent& event);
  bool keyReleased(const QKeyEvent& event);  // true: swallow

  virtual void focusChanged(bool /*gained*/) {}
  virtual void resized() {}
  virtual bool acceptsDrops() const { return false; }
  virtual void filesDropped(const std::vector<std::string>& /*files*/, const MouseArgs& /*at*/) {}
  // Draws what lies on the widget's surface under its child widgets (lines).
  virtual void paintSurface(QPainter& /*painter*/) {}

  // The mouse arguments of an event at a pixel position of the widget.
  MouseArgs mouseArgs(int button, Qt::KeyboardModifiers modifiers, QPointF pixel) const;

 protected:
  virtual void fireMouse(MouseKind kind, const MouseArgs& args) = 0;
  virtual void fireClick() {}
  virtual void fireDblClick() {}
  // Whether a left press and release inside the widget makes a Click (controls whose widget
  // reports its own clicks say no).
  virtual bool clicksOnRelease() const { return true; }
  // The form that sees keys before this sink (key preview); nullptr when none.
  virtual Form* previewForm() const { return nullptr; }
  virtual void fireKeyDown(int& /*keyCode*/, int /*shift*/) {}
  virtual void fireKeyUp(int& /*keyCode*/, int /*shift*/) {}
  virtual void fireKeyPress(int& /*keyAscii*/) {}
  // The origin of the sink's mouse coordinates in twips (a form's ScaleLeft and ScaleTop).
  virtual float originX() const { return 0; }
  virtual float originY() const { return 0; }

 private:
  bool pressedForClick_ = false;
  bool afterDoubleClick_ = false;
  // The last press, to know the second press of a double-click (which makes no MouseDown).
  quint64 lastPressTime_ = 0;
  QPointF lastPressAt_;
  Qt::MouseButton lastPressButton_ = Qt::NoButton;
  bool havePress_ = false;
};

}  // namespace kvn::forms::detail
