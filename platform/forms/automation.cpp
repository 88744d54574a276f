#include "platform/forms/automation.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWindow>

#include "platform/automation/synthetic_input.h"
#include "platform/forms/detail/mouse_capture.h"
#include "platform/forms/keys.h"
#include "platform/forms/ui_script.h"

namespace kvn::forms::automation {
namespace {

Qt::MouseButton qtButton(int button) {
  switch (button) {
    case vbRightButton:
      return Qt::RightButton;
    case vbMiddleButton:
      return Qt::MiddleButton;
    default:
      return Qt::LeftButton;
  }
}

Qt::MouseButtons qtButtons(int mask) {
  Qt::MouseButtons buttons;
  if (mask & vbLeftButton) {
    buttons |= Qt::LeftButton;
  }
  if (mask & vbRightButton) {
    buttons |= Qt::RightButton;
  }
  if (mask & vbMiddleButton) {
    buttons |= Qt::MiddleButton;
  }
  return buttons;
}

QWidget& target(Control& control) {
  return detail::mouseSurface(*control.widget());
}

QPoint pixel(float x, float y) {
  return QPoint(toPixels(x), toPixels(y));
}

QPoint formPixel(const Form& form, float x, float y) {
  return pixel(x - form.ScaleLeft(), y - form.ScaleTop());
}

QString keyText(int keyCode, int shift) {
  if (shift & (vbCtrlMask | vbAltMask)) {
    return {};
  }
  if (keyCode >= 'A' && keyCode <= 'Z') {
    return QString(QChar((shift & vbShiftMask) ? keyCode : keyCode + 32));
  }
  if (keyCode >= '0' && keyCode <= '9' && !(shift & vbShiftMask)) {
    return QString(QChar(keyCode));
  }
  switch (keyCode) {
    case vbKeySpace:
      return QStringLiteral(" ");
    case vbKeyReturn:
      return QStringLiteral("\r");
    case vbKeyEscape:
      return QString(QChar(27));
    case vbKeyBack:
      return QString(QChar(8));
    case vbKeyTab:
      return QStringLiteral("\t");
    default:
      return {};
  }
}

void dropOn(QWidget& widget, const std::vector<std::string>& files, QPoint at) {
  QMimeData data;
  QList<QUrl> urls;
  for (const std::string& file : files) {
    urls.push_back(QUrl::fromLocalFile(QString::fromStdString(file)));
  }
  data.setUrls(urls);
  const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
  QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&widget, &enter);
  if (!enter.isAccepted()) {
    return;  // the widget refuses drops
  }
  QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&widget, &move);
  QDropEvent drop(QPointF(at), actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&widget, &drop);
}

}  // namespace

Control* findControl(const Form& form, const std::string& reference) {
  const size_t open = reference.find('(');
  if (open == std::string::npos) {
    return form.findControl(reference);
  }
  const int index = std::atoi(reference.c_str() + open + 1);
  return form.findControl(reference.substr(0, open), index);
}

void clickAt(Control& control, float x, float y, int button, int shift) {
  kvn::ui_automation::sendClick(target(control), pixel(x, y), qtButton(button), modifiersOf(shift));
}

void click(Control& control, int button, int shift) {
  QWidget& widget = target(control);
  kvn::ui_automation::sendClick(widget, widget.rect().center(), qtButton(button),
                                modifiersOf(shift));
}

void clickForm(Form& form, float x, float y, int button, int shift) {
  kvn::ui_automation::sendClick(*form.window(), formPixel(form, x, y), qtButton(button),
                                modifiersOf(shift));
}

void doubleClick(Control& control) {
  QWidget& widget = target(control);
  kvn::ui_automation::sendDoubleClick(widget, widget.rect().center());
}

void doubleClickAt(Control& control, float x, float y) {
  kvn::ui_automation::sendDoubleClick(target(control), pixel(x, y));
}

void mouseDown(Control& control, float x, float y, int button, int shift) {
  kvn::ui_automation::sendMouse(
      target(control), QEvent::MouseButtonPress, pixel(x, y), qtButton(button),
      QGuiApplication::mouseButtons() | qtButton(button), modifiersOf(shift));
}

void mouseMove(Control& control, float x, float y, int buttons, int shift) {
  kvn::ui_automation::sendMouse(target(control), QEvent::MouseMove, pixel(x, y), Qt::NoButton,
                                qtButtons(buttons), modifiersOf(shift));
}

void mouseUp(Control& control, float x, float y, int button, int shift) {
  kvn::ui_automation::sendMouse(
      target(control), QEvent::MouseButtonRelease, pixel(x, y), qtButton(button),
      QGuiApplication::mouseButtons() & ~qtButton(button), modifiersOf(shift));
}

void mouseDown(Form& form, float x, float y, int button, int shift) {
  kvn::ui_automation::sendMouse(
      *form.window(), QEvent::MouseButtonPress, formPixel(form, x, y), qtButton(button),
      QGuiApplication::mouseButtons() | qtButton(button), modifiersOf(shift));
}

void mouseMove(Form& form, float x, float y, int buttons, int shift) {
  kvn::ui_automation::sendMouse(*form.window(), QEvent::MouseMove, formPixel(form, x, y),
                                Qt::NoButton, qtButtons(buttons), modifiersOf(shift));
}

void mouseUp(Form& form, float x, float y, int button, int shift) {
  kvn::ui_automation::sendMouse(
      *form.window(), QEvent::MouseButtonRelease, formPixel(form, x, y), qtButton(button),
      QGuiApplication::mouseButtons() & ~qtButton(button), modifiersOf(shift));
}

void moveOnScreen(Form& form, QPoint global, int buttons) {
  QWidget& window = *form.window();
  kvn::ui_automation::sendMouse(window, QEvent::MouseMove, window.mapFromGlobal(global),
                                Qt::NoButton, qtButtons(buttons), Qt::NoModifier);
}

void releaseOnScreen(Form& form, QPoint global, int button) {
  QWidget& window = *form.window();
  kvn::ui_automation::sendMouse(
      window, QEvent::MouseButtonRelease, window.mapFromGlobal(global), qtButton(button),
      QGuiApplication::mouseButtons() & ~qtButton(button), Qt::NoModifier);
}

void drag(Control& control, float fromX, float fromY, float toX, float toY, int steps) {
  mouseDown(control, fromX, fromY);
  for (int i = 1; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    mouseMove(control, fromX + (toX - fromX) * t, fromY + (toY - fromY) * t);
  }
  mouseUp(control, toX, toY);
}

void keyDown(Form& form, int keyCode, int shift) {
  kvn::ui_automation::sendKey(*form.window(), QEvent::KeyPress, qtKeyOf(keyCode),
                              modifiersOf(shift), keyText(keyCode, shift));
}

void keyUp(Form& form, int keyCode, int shift) {
  kvn::ui_automation::sendKey(*form.window(), QEvent::KeyRelease, qtKeyOf(keyCode),
                              modifiersOf(shift), keyText(keyCode, shift));
}

void pressKey(Form& form, int keyCode, int shift) {
  keyDown(form, keyCode, shift);
  keyUp(form, keyCode, shift);
}

void typeText(Form& form, const std::string& text) {
  for (const QChar c : QString::fromStdString(text)) {
    const QString one(c);
    int key = c.toUpper().unicode();
    if (c.isDigit() || c.isLetter()) {
      key = c.toUpper().unicode();
    } else if (c == QLatin1Char(' ')) {
      key = Qt::Key_Space;
    }
    const Qt::KeyboardModifiers modifiers =
        c.isUpper() ? Qt::ShiftModifier : Qt::KeyboardModifiers();
    kvn::ui_automation::sendKey(*form.window(), QEvent::KeyPress, key, modifiers, one);
    kvn::ui_automation::sendKey(*form.window(), QEvent::KeyRelease, key, modifiers, one);
  }
}

void dropFiles(Control& control, const std::vector<std::string>& files, float x, float y) {
  dropOn(target(control), files, pixel(x, y));
}

void dropFiles(Form& form, const std::vector<std::string>& files, float x, float y) {
  dropOn(*form.window(), files, formPixel(form, x, y));
}

}  // namespace kvn::forms::automation
