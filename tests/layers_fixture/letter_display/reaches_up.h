// SPDX-License-Identifier: GPL-3.0-or-later
// For the layers check's own test: a header of a low folder that includes one of the window's.
#pragma once

#include "main_window/form1.h"
#include "platform/code_page.h"
