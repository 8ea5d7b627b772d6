// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

#include <cstdlib>

namespace test_photos {

// How far a decoded pixel may stray from the colour it was written in: JPEG's error on flat
// colour at quality 95, chroma subsampled at a sharp edge included.
constexpr int jpegTolerance = 24;

// Whether each of the three components of seen is within tolerance of expected's.
inline bool near(const QColor &seen, const QColor &expected, int tolerance = jpegTolerance)
{
    return std::abs(seen.red() - expected.red()) <= tolerance &&
           std::abs(seen.green() - expected.green()) <= tolerance &&
           std::abs(seen.blue() - expected.blue()) <= tolerance;
}

} // namespace test_photos
