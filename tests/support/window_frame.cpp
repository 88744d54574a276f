#include "tests/support/window_frame.h"

#include <xcb/xcb.h>

#include <QTest>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace kvn::test {
namespace {

struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// A connection of its own to the session's X server.
class Connection {
 public:
  explicit Connection(const std::string& display)
      : connection_(xcb_connect(display.c_str(), nullptr)) {}
  ~Connection() { xcb_disconnect(connection_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool ok() const { return xcb_connection_has_error(connection_) == 0; }
  xcb_window_t root() const {
    return xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
  }

  uint32_t idMask() const { return xcb_get_setup(connection_)->resource_id_mask; }
  // The deepest shown window at a point of the screen.
  xcb_window_t windowAt(int x, int y) const {
    xcb_window_t at = root();
    for (;;) {
      Reply<xcb_translate_coordinates_reply_t> reply(xcb_translate_coordinates_reply(
          connection_,
          xcb_translate_coordinates(connection_, root(), at, static_cast<int16_t>(x),
                                    static_cast<int16_t>(y)),
          nullptr));
      if (!reply || reply->child == XCB_WINDOW_NONE) {
        return at;
      }
      at = reply->child;
    }
  }

  xcb_atom_t atom(const char* name) const {
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 1, std::strlen(name), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  }
  // The first 32-bit value of a property; none when the window has no such property.
  std::optional<uint32_t> firstValue(xcb_window_t window, const char* name) const {
    const xcb_atom_t property = atom(name);
    if (property == XCB_ATOM_NONE) {
      return std::nullopt;
    }
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, property, XCB_ATOM_ANY, 0, 1),
        nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) {
      return std::nullopt;
    }
    return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  }
  // The parent and the children (bottom to top) of a window; false when it does not exist.
  bool tree(xcb_window_t window, xcb_window_t* parent, std::vector<xcb_window_t>* children) const {
    Reply<xcb_query_tree_reply_t> reply(
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
    if (!reply) {
      return false;
    }
    *parent = reply->parent;
    if (children) {
      const xcb_window_t* first = xcb_query_tree_children(reply.get());
      children->assign(first, first + xcb_query_tree_children_length(reply.get()));
    }
    return true;
  }
  bool viewable(xcb_window_t window) const {
    Reply<xcb_get_window_attributes_reply_t> reply(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, window), nullptr));
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
  }
  // Position in the parent and size.
  std::optional<xcb_rectangle_t> geometry(xcb_window_t window) const {
    Reply<xcb_get_geometry_reply_t> reply(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    if (!reply) {
      return std::nullopt;
    }
    return xcb_rectangle_t{reply->x, reply->y, reply->width, reply->height};
  }

 private:
  xcb_connection_t* connection_;
};

// The window manager's frame of a client window: its ancestor that is a child of the root.
std::optional<xcb_window_t> frameOf(const Connection& x, xcb_window_t window) {
  xcb_window_t parent = XCB_WINDOW_NONE;
  for (xcb_window_t at = window; x.tree(at, &parent, nullptr); at = parent) {
    if (parent == x.root()) {
      return at == window ? std::nullopt : std::optional<xcb_window_t>(at);
    }
  }
  return std::nullopt;
}

struct Piece {
  xcb_window_t window;
  xcb_rectangle_t place;
};

// The shown children of a window with their places.
std::vector<Piece> shownChildren(const Connection& x, xcb_window_t window) {
  xcb_window_t parent = XCB_WINDOW_NONE;
  std::vector<xcb_window_t> children;
  std::vector<Piece> shown;
  if (!x.tree(window, &parent, &children)) {
    return shown;
  }
  for (xcb_window_t child : children) {
    const auto place = x.geometry(child);
    if (place && x.viewable(child)) {
      shown.push_back({child, *place});
    }
  }
  return shown;
}

// A button of a title bar is square and big enough to click; the title text is wide.
bool isButton(const xcb_rectangle_t& r) {
  return r.width == r.height && r.width >= 8;
}
bool isTitleText(const xcb_rectangle_t& r) {
  return r.height >= 8 && r.width > 2 * r.height;
}

}  // namespace

bool waitUntilFramed(const std::string& display, unsigned long window, int timeoutMs) {
  Connection x(display);
  if (!x.ok()) {
    return false;
  }
  constexpr uint32_t kNormalState = 1;
  return QTest::qWaitFor(
      [&] {
        return frameOf(x, window) && x.firstValue(window, "WM_STATE") == kNormalState &&
               x.viewable(window);
      },
      timeoutMs);
}

std::optional<TitleButtons> titleButtons(const std::string& display, unsigned long window) {
  Connection x(display);
  const auto frame = x.ok() ? frameOf(x, window) : std::nullopt;
  if (!frame) {
    return std::nullopt;
  }
  // The title bar is the part of the frame that holds the title text beside square buttons.
  std::vector<xcb_window_t> parts{*frame};
  for (size_t i = 0; i < parts.size(); ++i) {
    if (parts[i] == window) {
      continue;  // the client's own windows are not the frame's
    }
    const std::vector<Piece> children = shownChildren(x, parts[i]);
    const Piece* title = nullptr;
    for (const Piece& child : children) {
      if (isTitleText(child.place) && (!title || child.place.width > title->place.width)) {
        title = &child;
      }
    }
    TitleButtons buttons;
    for (const Piece& child : children) {
      if (title && isButton(child.place)) {
        (child.place.x < title->place.x ? buttons.beforeTitle : buttons.afterTitle) += 1;
      }
      parts.push_back(child.window);
    }
    if (title && buttons.beforeTitle + buttons.afterTitle > 0) {
      return buttons;
    }
  }
  return std::nullopt;
}

bool waitUntilActive(const std::string& display, unsigned long window, int timeoutMs) {
  Connection x(display);
  return x.ok() &&
         QTest::qWaitFor([&] { return x.firstValue(x.root(), "_NET_ACTIVE_WINDOW") == window; },
                         timeoutMs);
}

bool pointReaches(const std::string& display, int x, int y, unsigned long window) {
  Connection x11(display);
  return x11.ok() && (x11.windowAt(x, y) & ~x11.idMask()) == (window & ~x11.idMask());
}

}  // namespace kvn::test
