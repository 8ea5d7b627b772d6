// SPDX-License-Identifier: GPL-3.0-or-later
#include "x11_connection.h"

#include <QGuiApplication>
#include <QWindow>
#include <qguiapplication_platform.h>

#include <cstdint>
#include <cstring>

// Borrows the X connection Qt already holds and asks the server single questions over it, each
// waiting for its answer. Where a reply has to be freed, XcbReply does so on every return path,
// and a null reply becomes an empty result. The connection must be tested for null before it is
// passed on, as the helpers that take it do not check.
xcb_connection_t *x11Connection()
{
    // the offscreen platform answers as X11 too, without a connection
    if (QGuiApplication::platformName() != u"xcb")
        return nullptr;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t x11RootWindow(xcb_connection_t *connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

bool x11HasExtension(xcb_connection_t *connection, xcb_extension_t *extension)
{
    // xcb keeps this reply in the connection's own cache, so it must not be freed.
    const xcb_query_extension_reply_t *offered = xcb_get_extension_data(connection, extension);
    return offered && offered->present;
}

xcb_atom_t x11Atom(xcb_connection_t *connection, const char *name)
{
    const auto cookie =
        xcb_intern_atom(connection, false, static_cast<std::uint16_t>(std::strlen(name)), name);
    const XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::optional<QSize> x11WindowSize(const QWindow *window)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection || !window)
        return std::nullopt;
    const XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(
        connection, xcb_get_geometry(connection, static_cast<xcb_window_t>(window->winId())),
        nullptr));
    if (!geometry)
        return std::nullopt;
    return QSize(geometry->width, geometry->height);
}
