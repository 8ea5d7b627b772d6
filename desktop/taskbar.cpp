// SPDX-License-Identifier: GPL-3.0-or-later
#include "taskbar.h"

#include "desktop/x11_connection.h"

#include <QWindow>

void keepOffTaskbar(QWindow *window)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection || !window)
        return;
    const xcb_atom_t states[] = {x11Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                 x11Atom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    // Qt keeps the states it finds on the window when it adds its own at the first show
    xcb_change_property(connection, XCB_PROP_MODE_APPEND,
                        static_cast<xcb_window_t>(window->winId()),
                        x11Atom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 2, states);
    xcb_flush(connection);
}
