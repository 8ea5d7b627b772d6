// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The layout is drawn for this screen, counted at 15 twips (1/1440 inch) per pixel: 96 dpi.
inline constexpr std::int16_t designWidthPx = 1024;
inline constexpr std::int16_t designHeightPx = 768;
inline constexpr int twipsPerPixel = 15;

// A length on the screen in twips: native pixels at the screen's native logical resolution.
float toTwips(int nativePixels, double nativeDotsPerInch);

// Rounds to the nearest whole twip, an exact half to the even neighbour, then divides by 15
// truncating toward zero. The divisor stays 15 whatever the screen's resolution, so on a screen
// that is not at 96 dpi the result is not a pixel count, and the check below fails as it should.
std::int16_t pixelsFromTwips(float twips);

// Both the width and the height must match.
bool isDesignScreen(std::int16_t widthPx, std::int16_t heightPx);
