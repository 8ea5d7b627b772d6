// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/exif_orientation.h"

#include <QImage>

#include <cstdio> // jpeglib.h needs FILE

#include <jpeglib.h>

// What every libjpeg-turbo reader of the program and the folder tool does alike.
namespace jpeg_parts {

// libjpeg writes the bytes in the order named; QImage::Format_RGB32 is one 32-bit word per pixel,
// 0xffRRGGBB, whose bytes lie in memory in the machine's order; the alpha variants fill the
// top byte with 0xff, as Format_RGB32 needs
constexpr J_COLOR_SPACE rgb32ColourSpace =
    Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;

// a real progressive JPEG has about ten scans; thousands of tiny ones would only burn time
constexpr int maxScans = 100;

// Adobe's CMYK JPEGs store the inks inverted, so each channel times black is the light left:
// turns the four bytes of each pixel into Format_RGB32's in place.
void cmykToRgb(QImage &image);

// The orientation of the first APP1 segment that holds EXIF data (XMP comes in APP1 too), of a
// header read with that marker saved.
Orientation orientationOf(const jpeg_decompress_struct *cinfo);

} // namespace jpeg_parts
