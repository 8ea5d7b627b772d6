// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a run could not give, for the launcher that started the program to tell the parent when
// it ends: one word a line appended to the file that BIGLETTERS_REPORT names, where it is set
// (the launcher's private folder). Without it, nothing is written.
enum class Shortfall
{
    NoSound,        // "no-sound": no sound server, the program ran silent
    NoKeyboardHold, // "no-keyboard-hold": the desktop's shortcuts stayed open to the child
};

void reportShortfall(Shortfall shortfall);
