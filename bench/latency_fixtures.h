// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fixture_colours.h"

#include <string>

// How a fixture picture looks beyond its flat top left corner.
enum class Texture
{
    Flat,  // one colour, like a drawn card
    Grainy // soft gradients with grain, which JPEG cannot squeeze to nothing, like a photo
};

struct FixturePicture
{
    int width;
    int height;
    bool progressive;
    Texture texture;
    Rgb corner; // the flat top left corner the driver polls
};

// Writes the picture as a JPEG of quality 90 (4:2:0) with libjpeg; throws std::runtime_error
// when the file cannot be written.
void writeFixture(const std::string &path, const FixturePicture &picture);
