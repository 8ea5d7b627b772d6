// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Photos for the tests, made here so that no binary fixture is kept.
namespace test_photos {

// The picture as a JPEG of quality 95, baseline or progressive.
QByteArray jpeg(const QImage &image, bool progressive = false);

// A picture whose upright top half is red and bottom half blue, so that a turn shows.
QImage upright(const QSize &size);

// JPEG of the picture stored as a camera held sideways stores it, with the EXIF orientation
// (1 to 8) that tells a viewer how to turn it upright.
QByteArray jpegWithOrientation(const QImage &upright, int orientation);

// A small progressive JPEG whose header claims a picture of the given size.
QByteArray progressiveClaiming(int width, int height);
// The same, baseline: its few bytes of data end long before the picture it claims.
QByteArray baselineClaiming(int width, int height);

// HEIC of the picture through libheif's HEVC encoder; false when the system has none.
bool writeHeic(const QImage &picture, const QString &path);

} // namespace test_photos
