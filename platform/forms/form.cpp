#include "platform/forms/form.h"

#include <algorithm>

#include <QApplication>
#include <QEventLoop>
#include <QScreen>
#include <QWindow>

#include "platform/automation/capture.h"
#include "platform/desktop/window_type.h"
#include "platform/forms/control.h"
#include "platform/forms/detail/form_window.h"
#include "platform/forms/detail/modal_block.h"
#include "platform/forms/detail/mouse_capture.h"
#include "platform/forms/keys.h"
#include "platform/forms/line.h"
#include "platform/forms/menu.h"
#include "platform/forms/move_size_loop.h"
#include "platform/forms/timer.h"
#include "platform/forms/ui_script.h"
#include "platform/forms/window_messages.h"
#include "platform/windows/cross_process_messages.h"

namespace kvn::forms {
namespace {

std::vector<Form*>& allForms() {
  static std::vector<Form*> forms;  // the process's forms, like the Forms collection
  return forms;
}

}  // namespace

namespace detail {

FormWindow::FormWindow(Form& form) : Surface(&form, nullptr), form_(form) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  setFocusPolicy(Qt::StrongFocus);
}

void FormWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  form_.closeRequested();
}

void FormWindow::changeEvent(QEvent* event) {
  Surface::changeEvent(event);
  if (event->type() == QEvent::ActivationChange) {
    form_.activationChanged(isActiveWindow());
  }
}

void FormWindow::moveEvent(QMoveEvent* event) {
  Surface::moveEvent(event);
}

}  // namespace detail

Form::Form(std::string name) : name_(std::move(name)) {
  window_ = std::make_unique<detail::FormWindow>(*this);
  window_->setObjectName(QString::fromStdString(name_));
  window_->setFont(QFont("Sans Serif", 8));
  applyWindowFlags();
  allForms().push_back(this);
  detail::MouseCapture::instance().install();
  detail::ModalBlock::instance().install();
}

Form::~Form() {
  auto& forms = allForms();
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
  if (modalLoop_) {
    modalLoop_->quit();
  }
  registration_.reset();
  window_->detachSink();
  detail::MouseCapture::instance().forget(*this);
  window_->blockSignals(true);
  window_.reset();
}

std::vector<Form*> Form::Forms() {
  std::vector<Form*> loaded;
  for (Form* form : allForms()) {
    if (form->loaded_) {
      loaded.push_back(form);
    }
  }
  return loaded;
}

Form* Form::ActiveForm() {
  QWidget* active = QApplication::activeWindow();
  for (Form* form : Forms()) {
    if (form->window() == active) {
      return form;
    }
  }
  return nullptr;
}

Form* Form::modalForm() {
  Form* last = nullptr;
  for (Form* form : allForms()) {
    if (form->modalOrder_ != 0 && (!last || form->modalOrder_ > last->modalOrder_)) {
      last = form;
    }
  }
  return last;
}

bool Form::blockedBy(const Form& modal) const {
  if (this == &modal) {
    return false;
  }
  const QWindow* own = window_->windowHandle();
  for (const QWindow* w = own ? own->transientParent() : nullptr; w; w = w->transientParent()) {
    if (w == modal.window()->windowHandle()) {
      return false;  // shown above the modal form as its own
    }
  }
  return true;
}

Form* Form::findForm(const std::string& caption) {
  for (Form* form : Forms()) {
    if (form->caption_ == caption) {
      return form;
    }
  }
  return nullptr;
}

QWidget* Form::window() const {
  return window_.get();
}

windows::WindowId Form::hWnd() const {
  return registration_ ? registration_->id() : windows::WindowId{};
}

// ---- life cycle

void Form::publish() {
  registration_ = std::make_unique<windows::WindowRegistration>(
      kFormClassName, caption_,
      [this](uint32_t msg, uintptr_t wParam, intptr_t lParam) {
        return WindowProc(msg, wParam, lParam);
      },
      [this](const std::string& caption) { setCaption(caption); }, windows::takenFromOtherProcess);
  publishNativeHandle();
}

void Form::publishNativeHandle() {
  if (registration_) {
    window_->winId();  // makes the native window
    // The platform window's own id: the widget's may name one that was made anew since.
    registration_->setNativeHandle(static_cast<uint64_t>(window_->windowHandle()->winId()));
  }
}

void Form::Load() {
  if (loaded_) {
    return;
  }
  loaded_ = true;
  publish();
  startTimers(true);
  Form_Load();
}

void Form::startTimers(bool on) {
  for (TimerControl* timer : timers_) {
    timer->formRunning(on);
  }
}

void Form::placeAtStartUp(Form* owner) {
  if (placed_) {
    return;
  }
  placed_ = true;
  QRect area;
  if (startUpPosition_ == vbStartUpOwner && owner) {
    area = owner->window()->geometry();
  } else if (startUpPosition_ == vbStartUpScreen || startUpPosition_ == vbStartUpOwner) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      area = screen->availableGeometry();
    }
  }
  if (area.isValid()) {
    const QSize size = window_->size();
    window_->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
  }
}

void Form::Show(int modal, Form* owner) {
  Load();
  if (!loaded_) {
    return;  // Form_Load unloaded the form
  }
  placeAtStartUp(owner);
  const bool wasVisible = window_->isVisible();
  if (owner && owner != this) {
    // Kept above its owner by the window manager.
    window_->winId();
    window_->windowHandle()->setTransientParent(owner->window()->windowHandle());
  }
  if (!wasVisible) {
    declareWindowType();
  }
  if (modal == vbModal && !wasVisible && owner && owner != this) {
    // Tells the window manager that the form is modal to its owner. The other forms are
    // blocked by ModalBlock, not by Qt: Qt would also block windows that are not forms, such as
    // the tray icon's.
    window_->setWindowModality(Qt::WindowModal);
  }
  window_->show();
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
    window_->raise();  // the offscreen platform has no window order
  }
  window_->activateWindow();
  if (!wasVisible && !active_) {
    active_ = true;
    if (registration_) {
      registration_->bringToTop();
    }
    Form_Activate();
  }
  if (modal == vbModal && !modalLoop_ && window_->isVisible()) {
    static uint64_t modalShowings = 0;  // orders the modal forms of the process
    QEventLoop loop;
    modalLoop_ = &loop;
    modalOrder_ = ++modalShowings;
    ReleaseCapture();  // a press that opened the form ends here, not in a blocked form
    uiScript().formShownModal(*this);
    loop.exec();
    modalLoop_ = nullptr;
    modalOrder_ = 0;
    if (window_) {
      window_->setWindowModality(Qt::NonModal);
    }
  }
}

void Form::Hide() {
  window_->hide();
  active_ = false;
  modalOrder_ = 0;
  if (modalLoop_) {
    modalLoop_->quit();
  }
}

bool Form::Visible() const {
  return window_->isVisible();
}

void Form::setVisible(bool visible) {
  if (visible) {
    Show();
  } else {
    Hide();
  }
}

bool Form::unloadWith(int unloadMode) {
  if (!loaded_ || unloading_) {
    return true;
  }
  unloading_ = true;
  int cancel = 0;
  Form_QueryUnload(cancel, unloadMode);
  if (cancel == 0) {
    Form_Unload(cancel);
  }
  if (cancel != 0) {
    unloading_ = false;
    return false;
  }
  startTimers(false);
  ReleaseCapture();
  Hide();
  registration_.reset();
  loaded_ = false;
  unloading_ = false;
  return true;
}

void Form::Unload() {
  unloadWith(vbFormCode);
}

void Form::closeRequested() {
  unloadWith(vbFormControlMenu);
}

void Form::activationChanged(bool active) {
  if (!loaded_) {
    return;
  }
  if (active && !active_) {
    active_ = true;
    if (registration_) {
      registration_->bringToTop();
    }
    Form_Activate();
  } else if (!active && active_) {
    active_ = false;
    Form_Deactivate();
  }
}

// ---- messages

intptr_t Form::WindowProc(uint32_t msg, uintptr_t wParam, intptr_t /*lParam*/) {
  switch (msg) {
    case WM_KEYDOWN: {
      int code = static_cast<int>(wParam);
      Form_KeyDown(code, 0);  // a message carries no modifier state
      return 0;
    }
    case WM_KEYUP: {
      int code = static_cast<int>(wParam);
      Form_KeyUp(code, 0);
      return 0;
    }
    case WM_CHAR: {
      int ascii = static_cast<int>(wParam);
      Form_KeyPress(ascii);
      return 0;
    }
    case WM_CLOSE:
      closeRequested();
      return 0;
    case WM_NCLBUTTONDOWN: {
      const QSize before = window_->size();
      runMoveSizeLoop(*window_, static_cast<int>(wParam), detail::lastPointerPosition());
      if (window_->size() != before) {
        Form_Resize();
      }
      return 0;
    }
    default:
      return 0;
  }
}

intptr_t Form::SendMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
  return WindowProc(msg, wParam, lParam);
}

// ---- look

void Form::setCaption(const std::string& caption) {
  caption_ = caption;
  window_->setWindowTitle(QString::fromStdString(caption));
  if (registration_) {
    registration_->setCaption(caption);
  }
}

void Form::applyWindowFlags() {
  const bool wasVisible = window_->isVisible();
  const QPoint position = window_->pos();
  Qt::WindowFlags flags = Qt::Window;
  if (borderStyle_ == vbFixedToolWindow || borderStyle_ == vbSizableToolWindow) {
    flags = Qt::Tool;
  }
  if (borderStyle_ == vbBSNone) {
    flags |= Qt::FramelessWindowHint;
  } else {
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (controlBox_) {
      flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      if (minButton_) {
        flags |= Qt::WindowMinimizeButtonHint;
      }
      if (maxButton_ && (borderStyle_ == vbSizable || borderStyle_ == vbSizableToolWindow)) {
        flags |= Qt::WindowMaximizeButtonHint;
      }
    }
  }
  if (topMost_) {
    flags |= Qt::WindowStaysOnTopHint;
  }
  const Qt::WindowFlags before = window_->windowFlags();
  if (flags == before) {
    return;
  }
  QWindow* native = window_->windowHandle();
  if (native && (flags & Qt::WindowType_Mask) == (before & Qt::WindowType_Mask)) {
    // The window exists: its hints change in place (stay on top, buttons, frame), so it is
    // neither hidden nor made anew.
    window_->overrideWindowFlags(flags);
    native->setFlags(flags);
    declareWindowType();
    return;
  }
  // A window the program never placed keeps it so: the window manager places it.
  const bool placed = window_->testAttribute(Qt::WA_Moved);
  window_->setWindowFlags(flags);
  if (placed) {
    window_->move(position);
  }
  if (wasVisible) {
    declareWindowType();
    window_->show();  // Qt hides a window whose flags change
  }
  publishNativeHandle();  // new flags may mean a new native window
}

void Form::declareWindowType() {
  window_->winId();  // the type is declared on the native window before it is shown
  QWindow* native = window_->windowHandle();
  desktop::declareWindowType(*native, native->transientParent() != nullptr);
}

void Form::setBorderStyle(int style) {
  borderStyle_ = style;
  applyWindowFlags();
  applyGeometry();
}
void Form::setControlBox(bool on) {
  controlBox_ = on;
  applyWindowFlags();
}
void Form::setMinButton(bool on) {
  minButton_ = on;
  applyWindowFlags();
}
void Form::setMaxButton(bool on) {
  maxButton_ = on;
  applyWindowFlags();
}
void Form::setTopMost(bool on) {
  if (topMost_ == on) {
    return;
  }
  topMost_ = on;
  applyWindowFlags();
}

Colour Form::BackColor() const {
  return fromQColor(window_->backColour());
}
void Form::setBackColor(Colour colour) {
  window_->setBackColour(toQColor(colour));
}
const QImage& Form::Picture() const {
  return window_->picture();
}
void Form::setPicture(const QImage& picture) {
  window_->setPicture(picture);
}

void Form::setIcon(const QIcon& icon) {
  icon_ = icon;
  window_->setWindowIcon(icon);
}

void Form::setOLEDropMode(int mode) {
  oleDropMode_ = mode;
  window_->setAcceptDrops(mode == 1);
}

void Form::setMousePointer(int pointer) {
  mousePointer_ = pointer;
  if (pointer == 0) {
    window_->unsetCursor();
  } else {
    window_->setCursor(cursorShape(pointer));
  }
}

int Form::WindowState() const {
  const Qt::WindowStates state = window_->windowState();
  if (state & Qt::WindowMinimized) {
    return vbMinimized;
  }
  if (state & Qt::WindowMaximized) {
    return vbMaximized;
  }
  return vbNormal;
}

void Form::setWindowState(int state) {
  switch (state) {
    case vbMinimized:
      window_->setWindowState(Qt::WindowMinimized);
      break;
    case vbMaximized:
      window_->setWindowState(Qt::WindowMaximized);
      break;
    default:
      window_->setWindowState(Qt::WindowNoState);
      break;
  }
}

// ---- geometry: reads give back what was set while the window is still at that pixel place

float Form::Left() const {
  const int x = window_->pos().x();
  return toPixels(left_) == x ? left_ : toTwips(x);
}
float Form::Top() const {
  const int y = window_->pos().y();
  return toPixels(top_) == y ? top_ : toTwips(y);
}
// What the window manager's frame adds to the client area, in pixels (nothing for a borderless
// window, offscreen, or before the window was first shown).
QSize Form::frameExtra() const {
  const QSize outer = window_->frameGeometry().size();
  const QSize client = window_->size();
  return QSize(std::max(0, outer.width() - client.width()),
               std::max(0, outer.height() - client.height()));
}

float Form::Width() const {
  const int w = window_->width() + frameExtra().width();
  return toPixels(width_) == w ? width_ : toTwips(w);
}
float Form::Height() const {
  const int h = window_->height() + frameExtra().height();
  return toPixels(height_) == h ? height_ : toTwips(h);
}
float Form::ScaleWidth() const {
  return Width() - toTwips(frameExtra().width());
}
float Form::ScaleHeight() const {
  return Height() - toTwips(frameExtra().height());
}

void Form::applyGeometry() {
  const QSize extra = frameExtra();
  const QSize size(std::max(1, toPixels(width_) - extra.width()),
                   std::max(1, toPixels(height_) - extra.height()));
  const bool fixed = borderStyle_ == vbFixedSingle || borderStyle_ == vbFixedDialog ||
                     borderStyle_ == vbFixedToolWindow;
  if (fixed) {
    window_->setFixedSize(size);
  } else {
    window_->setMinimumSize(0, 0);
    window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window_->resize(size);
  }
}

void Form::setLeft(float twips) {
  left_ = twips;
  window_->move(toPixels(twips), window_->pos().y());
}
void Form::setTop(float twips) {
  top_ = twips;
  window_->move(window_->pos().x(), toPixels(twips));
}
void Form::setWidth(float twips) {
  height_ = Height();
  width_ = twips;
  applyGeometry();
}
void Form::setHeight(float twips) {
  width_ = Width();
  height_ = twips;
  applyGeometry();
}
void Form::Move(float left, float top, float width, float height) {
  left_ = left;
  top_ = top;
  window_->move(toPixels(left), toPixels(top));
  if (width >= 0 || height >= 0) {
    width_ = width >= 0 ? width : Width();
    height_ = height >= 0 ? height : Height();
    applyGeometry();
  }
}
void Form::setClientSize(float width, float height) {
  const QSize extra = frameExtra();
  width_ = width + toTwips(extra.width());
  height_ = height + toTwips(extra.height());
  applyGeometry();
}

void Form::setScaleLeft(float twips) {
  scaleLeft_ = twips;
  for (Control* control : controls_) {
    control->applyGeometry();
  }
  window_->update();
}
void Form::setScaleTop(float twips) {
  scaleTop_ = twips;
  for (Control* control : controls_) {
    control->applyGeometry();
  }
  window_->update();
}

void Form::resized() {
  if (loaded_) {
    Form_Resize();
  }
}

// ---- input

void Form::fireMouse(detail::MouseKind kind, const detail::MouseArgs& a) {
  switch (kind) {
    case detail::MouseKind::down:
      Form_MouseDown(a.Button, a.Shift, a.X, a.Y);
      break;
    case detail::MouseKind::move:
      Form_MouseMove(a.Button, a.Shift, a.X, a.Y);
      break;
    case detail::MouseKind::up:
      Form_MouseUp(a.Button, a.Shift, a.X, a.Y);
      break;
  }
}

void Form::filesDropped(const std::vector<std::string>& files, const detail::MouseArgs& at) {
  Form_OLEDragDrop(files, at.Button, at.Shift, at.X, at.Y);
}

void Form::SetFocus() {
  window_->activateWindow();
  window_->setFocus(Qt::OtherFocusReason);
}

bool Form::isActiveWindow() const {
  return window_->isActiveWindow();
}

Control* Form::ActiveControl() const {
  QWidget* focus = QApplication::focusWidget();
  if (!focus || focus->window() != window_.get()) {
    return nullptr;
  }
  for (Control* control : controls_) {
    QWidget* widget = control->widget();
    if (widget && (widget == focus || widget->isAncestorOf(focus))) {
      return control;
    }
  }
  return nullptr;
}

void Form::ReleaseCapture() {
  detail::MouseCapture::instance().end();
}

Control* Form::findControl(const std::string& name, int index) const {
  for (Control* control : controls_) {
    if (control->Name() == name && control->Index() == index) {
      return control;
    }
  }
  return nullptr;
}

Menu* Form::findMenu(const std::string& name) const {
  for (Menu* menu : menus_) {
    if (menu->Name() == name) {
      return menu;
    }
  }
  return nullptr;
}

// ---- painting

void Form::paintLinesOf(const Control* container, QPainter& painter) const {
  const float originX = container ? 0 : scaleLeft_;
  const float originY = container ? 0 : scaleTop_;
  for (const Line* line : lines_) {
    if (line->Container() == container) {
      line->paint(painter, originX, originY);
    }
  }
}

void Form::paintSurface(QPainter& painter) {
  paintLinesOf(nullptr, painter);
}

QImage renderForm(const Form& form) {
  return kvn::ui_automation::windowPicture(*form.window());
}

bool renderFormToPng(const Form& form, const std::string& path) {
  return kvn::ui_automation::saveWindowPng(*form.window(), path);
}

}  // namespace kvn::forms
