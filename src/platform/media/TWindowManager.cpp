/*
 * Decides whether full screen can be asked of the window manager, going first by Qt's platform
 * name and then, on X11 only, by what the root window's properties say. Each property is read by
 * interning its name as an atom and then fetching its value, and every such step waits for the X
 * server's answer. A missing atom, property or window ends as an empty list, so a failed lookup
 * comes out as false rather than as an error.
 */
#include "TWindowManager.h"

#include <QByteArray>
#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

namespace platform
{

namespace
{

// xcb hands out replies allocated with malloc, so they have to go back through free, not delete.
struct FreeReply {
    void operator()(void *reply) const { std::free(reply); }
};
template <class T> using Reply = std::unique_ptr<T, FreeReply>;

xcb_atom_t Atom(xcb_connection_t *connection, const QByteArray &name)
{
    // The 1 asks only for an atom that already exists: a name no client has interned gives
    // XCB_ATOM_NONE and is not created.
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, quint16(name.size()), name.constData()),
        nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The atoms (or the one window) that property `property` of `window` holds.
std::vector<xcb_atom_t> Values(xcb_connection_t *connection, xcb_window_t window,
                               xcb_atom_t property, xcb_atom_t type)
{
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, 4096), nullptr));
    // A property that is not set comes back as a reply of type none, so the type check also covers
    // absence.
    if (!reply || reply->type != type || reply->format != 32)
        return {};
    const auto *values = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    // The length is in bytes and each value takes four: 12 bytes give three atoms.
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

// The window manager that names itself on the root window and still runs
// (its check window names itself too), and lists the full-screen state.
bool X11ManagerHandlesFullScreen(xcb_connection_t *connection)
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return false;
    const xcb_atom_t check = Atom(connection, "_NET_SUPPORTING_WM_CHECK");
    const std::vector<xcb_atom_t> named = Values(connection, screen->root, check, XCB_ATOM_WINDOW);
    // A window manager that died can leave its property on the root window. The window named there
    // is then gone or no longer names itself, so the second list differs from the first.
    if (named.size() != 1 || Values(connection, named[0], check, XCB_ATOM_WINDOW) != named)
        return false;
    const xcb_atom_t fullScreen = Atom(connection, "_NET_WM_STATE_FULLSCREEN");
    const std::vector<xcb_atom_t> supported =
        Values(connection, screen->root, Atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    return fullScreen != XCB_ATOM_NONE &&
           std::find(supported.begin(), supported.end(), fullScreen) != supported.end();
}

} // namespace

bool TWindowManager::HandlesFullScreen()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return false;
    if (platform != QLatin1String("xcb"))
        return true;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 && x11->connection() && X11ManagerHandlesFullScreen(x11->connection());
}

} // namespace platform
