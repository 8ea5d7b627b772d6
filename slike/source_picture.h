// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/file_access.h"
#include "platform/picture_decoder.h"

#include <QImage>
#include <QSize>
#include <QString>

// A source photo as make reads it, or the reason there is none (the program's reasons, so that
// both programs say the same of the same file).
struct SourcePicture
{
    QImage image; // upright, at least as large as the area where the photo is
    PictureProblem problem = PictureProblem::None;
    QString detail; // the decoder's own words, for the curious
};

// Reads a photo or picture to fill the area, turned upright: JPEG with libjpeg-turbo at the
// smallest reduced size that covers the area, HEIF (HEIC from phones) through libheif, the rest
// through Qt. Read by content, not by name; only a regular file is read. The program's bounds
// hold: a file larger than any picture it admits is refused from its size before any read,
// and memory is bounded by the file's size, as the program bounds it.
SourcePicture readSourcePicture(FileHandle file, const QSize &area);
SourcePicture readSourcePicture(const QString &path, const QSize &area);
