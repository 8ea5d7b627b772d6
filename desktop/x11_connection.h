// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

// A reply of the X server, which xcb allocates with malloc.
struct XcbFree
{
    void operator()(void *memory) const { std::free(memory); }
};
template <typename Reply> using XcbReply = std::unique_ptr<Reply, XcbFree>;

// The program's X connection where it runs on X11; nullptr on Wayland, on the offscreen
// platform and wherever else there is no X server to ask.
xcb_connection_t *x11Connection();

// The root window of the connection's first screen.
xcb_window_t x11RootWindow(xcb_connection_t *connection);

// The atom of this name, made when the server does not know it yet; XCB_ATOM_NONE on failure.
xcb_atom_t x11Atom(xcb_connection_t *connection, const char *name);
