#pragma once
// The type a top-level window declares to the window manager (_NET_WM_WINDOW_TYPE on X11).
//
// Window managers choose the buttons of a title bar by the window's type as much as by the
// buttons the window asks for. Openbox, for one, draws minimise on every normal and dialog
// window whatever its Motif hints say, and keeps a button in the place of maximise wherever a
// minimise button lies between that place and the title (the action itself it refuses); on a
// toolbar window it draws neither. So an owned window with a title and neither a minimise nor a
// maximise box, a dialog of its owner, is declared a toolbar of its owner; owned windows have no
// taskbar entry of their own, and a modal one still takes the focus. Its usual type follows for
// window managers that do not know the first. Any other window keeps its usual type.
//
// Call it while the window exists but is not shown yet (a window manager reads the type when the
// window is mapped), and again when its owner or its buttons change. Elsewhere than on X11 the
// declaration has no effect.
class QWindow;

namespace kvn::desktop {

// Declares `window` a toolbar of its owner when it is `owned` and titled without minimise and
// maximise, else gives it back its usual type.
void declareWindowType(QWindow& window, bool owned);

}  // namespace kvn::desktop
