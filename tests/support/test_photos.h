// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Photos for the tests and benchmarks, made here so that no binary fixture is kept.
namespace test_photos {

// How a JPEG is written: one writer, libjpeg-turbo's, for every test.
struct JpegOptions
{
    int quality = 95;
    bool progressive = false;
    // every colour component at full resolution (4:4:4), as cameras write their best photos; a
    // progressive one needs the most memory a photo of its size can to decode
    bool fullColour = false;
};
QByteArray jpeg(const QImage &image, const JpegOptions &options = {});

// A picture whose upright top half is red and bottom half blue, so that a turn shows.
QImage upright(const QSize &size);

// The upright picture as a camera held in that EXIF orientation (1 to 8) stores it: the
// orientation's transformation, undone. Orientations 5 to 8 swap width and height.
QImage storedAs(const QImage &upright, int orientation);

// The byte order of an EXIF block's numbers: "MM" (Motorola, big-endian) or "II" (Intel).
enum class ByteOrder
{
    BigEndian,
    LittleEndian
};
// A whole APP1 segment, written by libexif, whose one tag is the orientation.
QByteArray exifSegment(int orientation, ByteOrder order = ByteOrder::BigEndian);
// The JPEG with the segments spliced in right after its start of image marker.
QByteArray withSegments(const QByteArray &jpeg, const QByteArray &segments);
// A JPEG of the upright picture stored in that orientation, with the EXIF tag that says so.
QByteArray jpegWithOrientation(const QImage &upright, int orientation,
                               ByteOrder order = ByteOrder::BigEndian);

// A small progressive JPEG whose header claims a picture of the given size.
QByteArray progressiveClaiming(int width, int height);
// The same, baseline: its few bytes of data end long before the picture it claims.
QByteArray baselineClaiming(int width, int height);
// A small PNG of 8 or 16 bits a channel whose header claims a picture of the given size.
QByteArray pngClaiming(int width, int height, int bitsPerChannel);

// HEIC of the picture through libheif's HEVC encoder, with the thumbnail given, if any (which
// need not show the same, so that a test can tell which was read); false when the system has no
// HEVC encoder.
bool writeHeic(const QImage &picture, const QString &path, const QImage &thumbnail = QImage());

// The JPEG with its first scan repeated that many times more, as a file of endless scans is made.
QByteArray withRepeatedScan(const QByteArray &jpeg, int times);

} // namespace test_photos
