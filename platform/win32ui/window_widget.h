#pragma once
// Inside the window layer: the Qt widget that draws a window of a registered class and turns
// Qt's paint, resize and close events into WM_ERASEBKGND / WM_PAINT, WM_SIZE and WM_CLOSE.
#include <QWidget>

#include "platform/win32ui/types.h"

namespace kvn::win32ui::detail {

class WindowWidget : public QWidget {
 public:
  WindowWidget(HWND window, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  HWND window_;
};

}  // namespace kvn::win32ui::detail
