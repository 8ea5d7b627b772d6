// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_layer.h"

#include "desktop/x11_connection.h"

#include <QWindow>

#include <cstdint>

namespace {

// the layer just above docks in the _WIN_LAYER numbering
constexpr std::uint32_t aboveDockLayer = 10;

} // namespace

void keepAboveTaskbar(QWindow *window)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection || !window)
        return;
    xcb_change_property(
        connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()),
        x11Atom(connection, "_WIN_LAYER"), XCB_ATOM_CARDINAL, 32, 1, &aboveDockLayer);
    xcb_flush(connection);
}
