#pragma once
// Mouse and key input made the way the window system delivers it: into the widget's top-level
// window at a position, so that the widget under the pointer, the mouse grab, double-click
// detection and the application's button state all behave as for a real user. The one route of
// synthetic input for both window layers (forms and win32ui). The window must be shown; input
// for a window that does not exist (yet, or any more) is dropped.
#include <QEvent>
#include <QString>
#include <QWidget>

namespace kvn::ui_automation {

// A mouse event at a pixel position of the widget; state is the buttons held after the event.
void sendMouse(QWidget& widget, QEvent::Type type, QPoint local, Qt::MouseButton button,
               Qt::MouseButtons state, Qt::KeyboardModifiers modifiers);
// A press and release of one button at a position of the widget.
void sendClick(QWidget& widget, QPoint local, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = {});
// Two clicks close enough in time and place to make a double-click.
void sendDoubleClick(QWidget& widget, QPoint local, Qt::KeyboardModifiers modifiers = {});
// A key press or release to the focused widget of the widget's window.
void sendKey(QWidget& widget, QEvent::Type type, int qtKey, Qt::KeyboardModifiers modifiers,
             const QString& text);

}  // namespace kvn::ui_automation
