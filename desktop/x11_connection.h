// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>

class QWindow;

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

// Whether the X server offers the extension. A request of an extension the server lacks ends the
// whole connection, so each is asked first; xcb keeps the answer, and asking again costs nothing.
bool x11HasExtension(xcb_connection_t *connection, xcb_extension_t *extension);

// The atom of this name, made when the server does not know it yet; XCB_ATOM_NONE on failure.
xcb_atom_t x11Atom(xcb_connection_t *connection, const char *name);

// The window's size as the X server has it, in the server's pixels; nothing where the program
// does not run on X11. Qt's own geometry is what it asked for, which a window manager that
// ignores a request never corrects.
std::optional<QSize> x11WindowSize(const QWindow *window);
