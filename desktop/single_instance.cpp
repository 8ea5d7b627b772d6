// SPDX-License-Identifier: GPL-3.0-or-later
#include "single_instance.h"

#include "desktop/x11_connection.h"

SingleInstance::SingleInstance() : connection(x11Connection())
{
    if (!connection)
        return;
    const xcb_atom_t selection = x11Atom(connection, "BIGLETTERS_RUNNING");
    if (selection == XCB_ATOM_NONE)
        return;
    owner = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, owner, x11RootWindow(connection), -1, -1, 1,
                      1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    // two runs started at once must not both find the selection free and both take it
    xcb_grab_server(connection);
    const XcbReply<xcb_get_selection_owner_reply_t> holder(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, selection), nullptr));
    first = !holder || holder->owner == XCB_WINDOW_NONE;
    if (first)
        xcb_set_selection_owner(connection, owner, selection, XCB_CURRENT_TIME);
    xcb_ungrab_server(connection);
    xcb_flush(connection);
}

SingleInstance::~SingleInstance()
{
    if (owner == XCB_WINDOW_NONE)
        return;
    // destroying the owning window gives the selection up
    xcb_destroy_window(connection, owner);
    xcb_flush(connection);
}
