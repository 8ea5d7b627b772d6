// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWindow;

// Asks the window manager to list the window in no task bar and no pager. Call it before the
// window is first shown; where the program does not run on X11 it does nothing.
void keepOffTaskbar(QWindow *window);
