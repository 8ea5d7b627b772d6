// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>

// Where an X server is at hand (DISPLAY) and the user chose no platform (no QT_QPA_PLATFORM, no
// -platform argument), has Qt use X11, also on a Wayland desktop, which runs X programs through
// Xwayland: only there can the program hold the keyboard, the screen saver and the screen's mode.
// Qt's Wayland platform would be its choice there, and it can do none of that. To be called
// before the application object is made.
void preferX11(std::span<char *const> arguments);
