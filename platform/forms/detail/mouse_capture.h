#pragma once
// MouseCapture: the process's one mouse capture. A press on a control or a form captures the
// mouse for it until every button is released (or ReleaseCapture ends it): moves and the release
// reach the captured sink even when its widget was hidden meanwhile or the pointer is over
// another widget, as the resize grip and the slider thumbs need.
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "platform/forms/detail/event_sink.h"

namespace kvn::forms::detail {

class MouseCapture : public QObject {
 public:
  static MouseCapture& instance();

  // Starts watching the process's mouse input (forms do it as they are made); also keeps
  // lastPointerPosition() up to date for presses on widgets that are not ours.
  void install();
  void begin(EventSink& sink, QWidget& widget);
  void end();
  // Ends the capture when it belongs to this sink (the sink goes away).
  void forget(const EventSink& sink);
  EventSink* sink() const { return sink_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  MouseCapture() = default;

  EventSink* sink_ = nullptr;
  QPointer<QWidget> widget_;
  bool installed_ = false;
  // A release handed to the sink at the window: the window still sees it (so that it lets go of
  // its own mouse grab), but the widget it passes it on to does not.
  bool swallowWidgetRelease_ = false;
};

// The widget whose coordinates a widget's mouse events use (a list's viewport, else itself).
QWidget& mouseSurface(QWidget& widget);

}  // namespace kvn::forms::detail
