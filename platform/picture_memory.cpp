// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_memory.h"

#include <QImageReader>

#include <algorithm>

namespace {

constexpr qint64 mebibyte = 1024 * 1024;

// A progressive or multi-scan JPEG keeps every DCT coefficient of the whole picture until its
// last scan: two bytes per pixel and component, six for 4:4:4 colour. A 100-megapixel 4:4:4
// photo, the largest cameras make, needs 600 MB (572 MiB) of them; 640 MiB leaves room for
// blocks padded at the edges. Qt's readers need four bytes per pixel, 400 MB for such a photo.
constexpr qint64 largestPhotoBound = 640 * mebibyte;

// Whatever the file's size: a 4:4:4 progressive photo of 22 megapixels, a 4:2:0 one of 44, a PNG
// of 33; the limit Qt itself sets by default.
constexpr qint64 ordinaryPhotoBound = 128 * mebibyte;

// A real photo takes at least half a bit per pixel in its file: a 100-megapixel one is far more
// than 7 MB. At six bytes per pixel that allows 96 bytes of memory per byte of the file.
constexpr qint64 bytesPerFileByte = 96;

} // namespace

qint64 pictureMemoryBound(qint64 fileBytes)
{
    const qint64 bytes = std::max<qint64>(fileBytes, 0);
    // no overflow: a file of more than largestPhotoBound / 96 bytes simply gets the ceiling
    if (bytes > largestPhotoBound / bytesPerFileByte)
        return largestPhotoBound;
    return std::max(ordinaryPhotoBound, bytes * bytesPerFileByte);
}

qint64 pictureMemoryCeiling()
{
    return largestPhotoBound;
}

void limitPictureReaderMemory()
{
    // once for the process, from whichever thread decodes first
    static const bool limited = [] {
        QImageReader::setAllocationLimit(static_cast<int>(largestPhotoBound / mebibyte));
        return true;
    }();
    Q_UNUSED(limited);
}
