#include "platform/win32ui/window_widget.h"

#include <QCloseEvent>
#include <QPainter>

#include "platform/win32ui/message_loop.h"
#include "platform/win32ui/message_numbers.h"
#include "platform/win32ui/window_record.h"

namespace kvn::win32ui::detail {

WindowWidget::WindowWidget(HWND window, QWidget* parent) : QWidget(parent), window_(window) {
  setAutoFillBackground(true);
}

void WindowWidget::paintEvent(QPaintEvent* /*event*/) {
  if (WindowRecord* record = recordOf(window_); record == nullptr || record->destroying) {
    return;
  }
  SendMessage(window_, WM_ERASEBKGND, 0, 0);
  SendMessage(window_, WM_PAINT, 0, 0);
}

void WindowWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (WindowRecord* record = recordOf(window_); record == nullptr || record->destroying) {
    return;
  }
  SendMessage(window_, WM_SIZE, SIZE_RESTORED,
              MAKELPARAM(static_cast<unsigned>(width()), static_cast<unsigned>(height())));
}

void WindowWidget::closeEvent(QCloseEvent* event) {
  event->ignore();  // the window procedure decides (DefWindowProc destroys the window)
  if (isLive(window_)) {
    SendMessage(window_, WM_CLOSE, 0, 0);
  }
}

}  // namespace kvn::win32ui::detail
