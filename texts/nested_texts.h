// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The words of bigletters-host, which shows the program's nested 1024 × 768 screen where the
// desktop's own screen cannot be switched. Each says why a child could leave the program and
// what the parent can do instead; the program is not started then.
namespace texts::nested {

// Another program held the host's keyboard for the whole time the host tried to take it.
QString keyboardNotHeld();
// The host's screen is smaller than the nested 1024 × 768 screen.
QString screenTooSmall(int width, int height);
// The window manager did not let the host's window cover the whole screen.
QString notFullScreen();
// The nested X server, Xephyr, is not installed.
QString serverMissing();
// The nested X server did not start, or could not be reached; detail: its own words.
QString serverFailed();
// The host was given no xauth file with the nested display's cookie (file), or one it could not
// read.
QString noCookie(const QString &file);
// The host runs on no X server, so it can neither show nor hold anything.
QString noX11(const QString &platform);

} // namespace texts::nested
