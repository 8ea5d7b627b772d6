// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen_check.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Converts lengths between pixels and twips and compares a size with the design screen's. Passed
// through both conversions, 1920 pixels at 144 dpi become 19200 twips and then 1280 pixels.
float toTwips(int nativePixels, double nativeDotsPerInch)
{
    return static_cast<float>(nativePixels * 1440.0 / nativeDotsPerInch);
}

std::int16_t pixelsFromTwips(float twips)
{
    using Limits = std::numeric_limits<std::int16_t>;
    if (!std::isfinite(twips))
        return 0;
    // std::nearbyint rounds in the default mode, to nearest with halves to even
    const double rounded = std::nearbyint(static_cast<double>(twips));
    // Clamped while still a double, so that both casts stay in range: above 491505 twips the
    // result stays 32767.
    const double clamped = std::clamp(rounded, Limits::min() * double(twipsPerPixel),
                                      Limits::max() * double(twipsPerPixel));
    return static_cast<std::int16_t>(static_cast<long long>(clamped) / twipsPerPixel);
}

bool isDesignScreen(std::int16_t widthPx, std::int16_t heightPx)
{
    return widthPx == designWidthPx && heightPx == designHeightPx;
}
