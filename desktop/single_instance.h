// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <xcb/xcb.h>

// One run of the program per X display: the first run owns an X selection, which the server
// gives up by itself when that run ends, however it ends, so nothing stale is left behind.
// Where the program does not run on X11 every run counts as the first.
class SingleInstance
{
public:
    SingleInstance();
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // false when another run of the program holds the display
    bool isFirst() const { return first; }

private:
    xcb_connection_t *connection = nullptr;
    xcb_window_t owner = XCB_WINDOW_NONE;
    bool first = true;
};
