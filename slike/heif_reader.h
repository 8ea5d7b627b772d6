// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Whether the start of a file is that of a HEIF picture libheif can decode (HEIC from phones).
bool looksLikeHeif(const QByteArray &start);

// What came of reading a HEIF file.
struct HeifPicture
{
    QImage image;          // null when there is none
    QString error;         // libheif's words, or the bound's
    bool tooLarge = false; // decoding would need more than memoryLimit bytes
};

// The primary picture of the HEIF file at path, with the file's own transformations (rotation,
// mirroring, crop) applied. The smallest thumbnail that still covers the area stands in for it
// when the file has one. libheif's own limit on a picture's size is set from memoryLimit, and
// a picture whose header claims more is refused before it is decoded.
HeifPicture readHeif(const QString &path, const QSize &area, qint64 memoryLimit);
