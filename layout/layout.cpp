// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout.h"

#include "layout/screen_check.h"

#include <algorithm>

QRect layoutPixels(QStringView name)
{
    const auto *element = std::find_if(layoutElements.begin(), layoutElements.end(),
                                       [name](const LayoutElement &e) { return e.name == name; });
    if (element == layoutElements.end())
        return QRect();
    // the same conversion as the size check's, so layout and measurement cannot disagree
    const auto pixels = [](int twips) {
        return int(pixelsFromTwips(float(twips)));
    };
    const TwipsRect &t = element->twips;
    return QRect(pixels(t.left), pixels(t.top), pixels(t.width), pixels(t.height));
}
