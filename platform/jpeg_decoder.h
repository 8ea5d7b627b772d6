// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdio>
#include <optional>
#include <stop_token>

// What came of decoding a JPEG: a picture, or libjpeg's reason there is none.
struct JpegPicture
{
    QImage image;
    QString error;
    bool tooLarge = false; // it would need more memory than allowed
    bool stopped = false;  // stop was asked for before the decode ended
};

// Decodes the top left corner of the JPEG read from file with libjpeg-turbo, as the picture shows
// upright: turned and mirrored as its EXIF orientation says. Only the stored rows and columns that
// become that corner are decompressed (rows above them are skipped, rows below never read) and only
// they are converted. Cropping keeps whole blocks, so an upright picture may be a few pixels wider
// than shown.
// libjpeg's whole-image buffers, which a progressive JPEG needs, are held to memoryLimit bytes;
// a file that would need more, or that has more scans than any real picture, gives no picture.
// A stop asked for through the token ends the decode within a row of blocks, with no picture.
JpegPicture decodeJpegCorner(std::FILE *file, const QSize &shown, long memoryLimit,
                             std::stop_token stop = {});

// The stored width and height a JPEG's header read from file declares, or none where it cannot be
// read. Only libjpeg-turbo reads it: asking Qt would load every image format plugin it has.
std::optional<QSize> jpegStoredSize(std::FILE *file);
