// SPDX-License-Identifier: GPL-3.0-or-later
// What the key-latency driver looks for on the screen, shared with the floor it measures against:
// every letter's fixture picture is one flat colour where the driver polls, and the bare floor
// paints that same colour there for that letter.
#pragma once

#include <array>

struct Rgb
{
    int red;
    int green;
    int blue;
};

// far from one another, from the window's background and from the placeholder
inline constexpr std::array<Rgb, 12> letterPalette{{
    {220, 30, 30},
    {30, 170, 30},
    {230, 200, 20},
    {200, 40, 200},
    {20, 190, 200},
    {240, 130, 20},
    {120, 60, 20},
    {20, 40, 140},
    {140, 200, 60},
    {250, 150, 190},
    {90, 90, 90},
    {0, 110, 90},
}};

// the colour of a lower-case letter's picture
constexpr Rgb letterColour(char letter)
{
    return letterPalette[static_cast<unsigned>(letter - 'a') % letterPalette.size()];
}

// The colour of the letter's other picture: a picture replaced in the folder changes colour, so
// the screen shows whether the new file was read.
constexpr Rgb alternateColour(char letter)
{
    return letterPalette[(static_cast<unsigned>(letter - 'a') + 4) % letterPalette.size()];
}

inline constexpr Rgb placeholderColour{240, 240, 240};
inline constexpr Rgb placeholderAlternate{250, 240, 150};
inline constexpr Rgb backgroundColour{128, 128, 255};

// The polled pixel: (32, 32) of the picture area, whose top left corner is at (504, 80); the
// fixtures keep their top left 64 x 64 pixels flat so that JPEG's blocks leave it exact.
inline constexpr int pictureLeft = 504;
inline constexpr int pictureTop = 80;
inline constexpr int probeX = pictureLeft + 32;
inline constexpr int probeY = pictureTop + 32;
inline constexpr int flatCorner = 64;
