#include "platform/desktop/window_type.h"

#include <QVariant>
#include <QWindow>

namespace kvn::desktop {
namespace {

// Qt's X11 platform reads the window types of a window from this property, a mask of its own
// type numbers, whenever the window is made or its flags change.
constexpr char kWindowTypesProperty[] = "_q_xcb_wm_window_type";
constexpr int kToolbarType = 0x8;

bool titledWithoutMinimiseOrMaximise(const QWindow& window) {
  const Qt::WindowFlags flags = window.flags();
  return !(flags & Qt::FramelessWindowHint) && (flags & Qt::CustomizeWindowHint) &&
         (flags & Qt::WindowTitleHint) &&
         !(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
}

}  // namespace

void declareWindowType(QWindow& window, bool owned) {
  const QVariant wanted = owned && titledWithoutMinimiseOrMaximise(window)
                              ? QVariant(kToolbarType)
                              : QVariant();  // none: the usual type of the window's flags
  if (window.property(kWindowTypesProperty) == wanted) {
    return;
  }
  window.setProperty(kWindowTypesProperty, wanted);
  // Makes the platform read the types again: the flags change and change back.
  const Qt::WindowFlags flags = window.flags();
  window.setFlags(flags ^ Qt::WindowDoesNotAcceptFocus);
  window.setFlags(flags);
}

}  // namespace kvn::desktop
