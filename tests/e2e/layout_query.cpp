// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the window's layout in pixels, one element a line ("Crka 128 160 361 433"), so that
// the shell tests read the same table as the program.
#include "layout/layout.h"

#include <cstdio>

int main()
{
    for (const LayoutElement &element : layoutElements) {
        const QRect r = layoutPixels(element.name);
        std::printf("%s %d %d %d %d\n", qPrintable(element.name.toString()), r.x(), r.y(),
                    r.width(), r.height());
    }
}
