// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_reader.h"

#include <algorithm>

// Turns what a QImageReader tells from the header into a byte count, and its error after a failed
// read into a PictureProblem.
qint64 memoryToRead(const QImageReader &reader)
{
    const QSize size = reader.size();
    if (!size.isValid())
        return 0;
    const bool turned = reader.transformation() != QImageIOHandler::TransformationNone;
    const int bitsPerPixel = QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel();
    // A turned 24-bit picture of 4000 x 3000 counts as 32 bits a pixel: 48,000,000 bytes, doubled
    // to 96,000,000.
    return qint64(size.width()) * size.height() * std::max(bitsPerPixel, 32) / 8 * (turned ? 2 : 1);
}

PictureProblem problemOf(QImageReader::ImageReaderError error)
{
    switch (error) {
    case QImageReader::UnsupportedFormatError:
        return PictureProblem::UnknownFormat;
    case QImageReader::InvalidDataError:
        return PictureProblem::Damaged;
    default:
        return PictureProblem::Unreadable;
    }
}
