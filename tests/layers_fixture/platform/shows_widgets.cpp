// SPDX-License-Identifier: GPL-3.0-or-later
// For the layers check's own test: a file of a folder that runs with no display, using widgets.
#include "platform/code_page.h"

#include <QWidget>
