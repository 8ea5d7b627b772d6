// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWindow;

// Asks a window manager that stacks in layers (icewm and others that read the _WIN_LAYER hint)
// to keep the window above docks and task bars even while one of its own boxes has the focus,
// when a full-screen window would drop to the normal layer. Call it before the window is first
// shown; where the program does not run on X11 it does nothing.
void keepAboveTaskbar(QWindow *window);
