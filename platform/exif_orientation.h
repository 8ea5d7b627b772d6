// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstddef>

// How a picture's stored rows and columns are to be turned so that it shows upright, as the EXIF
// orientation tag of a photo says (its values 1 to 8, in order).
enum class Orientation
{
    Upright = 1,
    Mirrored,           // left and right swapped
    UpsideDown,         // turned half round
    MirroredUpsideDown, // top and bottom swapped
    Transposed,         // rows stored as columns: the stored top row is the left column
    TurnedLeft,         // stored turned a quarter anticlockwise, its top at the left
    Transversed,        // the stored top row is the right column, read from the bottom
    TurnedRight,        // stored turned a quarter clockwise, its top at the right
};

// The orientation an APP1 segment's EXIF data declares (the segment's content, from "Exif\0\0"
// on); Upright when it declares none, or no valid one.
Orientation exifOrientation(const unsigned char *segment, std::size_t length);

// The size a picture stored at the given size shows at, upright.
QSize uprightSize(const QSize &stored, Orientation orientation);

// The region of the stored picture that becomes the upright picture's top left corner of at most
// the given size: only these rows and columns need decoding.
QRect storedRegionOfCorner(const QSize &stored, const QSize &corner, Orientation orientation);

// The stored region turned and mirrored upright.
QImage turnedUpright(const QImage &stored, Orientation orientation);
