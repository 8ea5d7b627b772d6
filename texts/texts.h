// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/picture_decoder.h"

#include <QString>

// Every word the program shows its user, in Slovenian, in one place.
namespace texts {

// The title of every message box.
QString errorTitle();
// The start-up check's message; a lone carriage return parts its two sentences.
QString wrongScreen();
// The placeholder picture file could not be shown.
QString placeholderUnavailable(const QString &file, PictureProblem problem);
// The system lacks the code page the keys are read in.
QString codePageMissing();
// Another run of the program already holds this display, so this one ends.
QString alreadyRunning();
// Another program held the keyboard for the whole time the program tried to take it.
QString keyboardNotGrabbed();
// The platform, not X11, lets the program grab neither the keyboard nor the screen saver.
QString childProofingUnavailable(const QString &platform);
// The X server lacks an extension, so the program does without what it gives: "lost" says what,
// as a clause after "zato program".
QString extensionMissing(const QString &extension, const QString &lost);
// What a missing MIT-SCREEN-SAVER costs.
QString serverScreenSaverLost();
// What a missing RANDR costs.
QString modeSwitchLost();
// What the desktop may show as the reason its screen saver is held off.
QString screenSaverHeldOff();

} // namespace texts
