// SPDX-License-Identifier: GPL-3.0-or-later
// For the layers check's own test: includes its own folder and one below, as it may.
#include "letter_display/reaches_up.h"
#include "platform/code_page.h"
