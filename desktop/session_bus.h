// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whether a session bus is there to be asked. Asking for one where there is none would make
// libdbus start a bus of its own for the display, which outlives the program.
bool sessionBusExists();

// Where the environment names no session bus and none is at its usual place, names a disabled
// one, so that nothing in the process (Qt's accessibility bridge among them) starts a bus of its
// own. To be called before the application object is made.
void keepFromStartingSessionBus();
