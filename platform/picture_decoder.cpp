// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_decoder.h"

#include "jpeg_decoder.h"

#include <QFile>
#include <QImageReader>
#include <QRect>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

#include <malloc.h>
#include <unistd.h>

namespace {

// Qt's own default allocation limit for a decoded picture, used where it has been lifted
constexpr int defaultLimitMegabytes = 256;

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

bool startsLikeJpeg(int descriptor)
{
    unsigned char start[2] = {};
    return ::pread(descriptor, start, sizeof start, 0) == sizeof start && start[0] == 0xFF &&
           start[1] == 0xD8;
}

// the bound libjpeg's whole-image buffers are held to, in bytes, as long as libjpeg counts them
long jpegMemoryLimit()
{
    const int megabytes = QImageReader::allocationLimit() > 0 ? QImageReader::allocationLimit()
                                                              : defaultLimitMegabytes;
    const long long bytes = static_cast<long long>(megabytes) * 1024 * 1024;
    return static_cast<long>(std::min<long long>(bytes, std::numeric_limits<long>::max()));
}

LoadedPicture loadJpeg(FileHandle handle, const QSize &shown)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(::fdopen(handle.get(), "rb"),
                                                                &std::fclose);
    if (!file)
        return {QImage(), PictureProblem::CannotOpen, QStringLiteral("cannot read the file")};
    handle.release();
    JpegPicture decoded = decodeJpegCorner(file.get(), shown, jpegMemoryLimit());
    if (decoded.image.isNull())
        return {QImage(), decoded.tooLarge ? PictureProblem::TooLarge : PictureProblem::Damaged,
                decoded.error};
    return {std::move(decoded.image), PictureProblem::None, QString()};
}

// any other format Qt reads, within Qt's allocation limit
LoadedPicture loadWithQt(const FileHandle &handle, const QSize &shown)
{
    QFile file;
    if (!file.open(handle.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return {QImage(), PictureProblem::CannotOpen, file.errorString()};

    QImageReader reader(&file);
    // a reader that can clip decodes only the corner; Qt cuts the others' whole picture
    const QSize size = reader.size();
    if (size.isValid())
        reader.setClipRect(QRect(QPoint(0, 0), size.boundedTo(shown)));
    QImage image = reader.read();
    if (image.isNull())
        return {QImage(), problemOf(reader.error()), reader.errorString()};
    return {std::move(image), PictureProblem::None, QString()};
}

} // namespace

PictureProblem problemOf(const FileHandle &unopened)
{
    switch (unopened.error()) {
    case OpenError::Missing:
        return PictureProblem::Missing;
    case OpenError::NoPermission:
        return PictureProblem::NoPermission;
    case OpenError::NotARegularFile:
        return PictureProblem::NotARegularFile;
    case OpenError::None:
    case OpenError::Other:
        break;
    }
    return PictureProblem::CannotOpen;
}

LoadedPicture decodePicture(FileHandle file, const QSize &shown)
{
    if (!file.isOpen())
        return {QImage(), problemOf(file), file.errorString()};
    // QImage::copy of an empty rectangle would copy the whole picture
    if (shown.isEmpty())
        return {QImage(), PictureProblem::NoArea,
                QStringLiteral("no area of %1 x %2").arg(shown.width()).arg(shown.height())};
    LoadedPicture loaded =
        startsLikeJpeg(file.get()) ? loadJpeg(std::move(file), shown) : loadWithQt(file, shown);
    // whatever a decoder returns is cut to the corner: JPEG crops by whole blocks, and a header
    // can hide a picture's size until it is read, so that nothing was clipped
    const QSize size = loaded.image.size();
    if (size.width() > shown.width() || size.height() > shown.height())
        loaded.image = loaded.image.copy(QRect(QPoint(0, 0), size.boundedTo(shown)));
    return loaded;
}

LoadedPicture loadPicture(const QString &path, const QSize &shown)
{
    return decodePicture(openRegularFile(path), shown);
}

bool isSlowToDecode(const FileHandle &file, const QSize &shown)
{
    if (!file.isOpen())
        return false;
    bool slow = !startsLikeJpeg(file.get());
    if (!slow) {
        QFile device;
        if (!device.open(file.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            return false;
        const QSize size = QImageReader(&device).size();
        slow = size.width() > shown.width() || size.height() > shown.height();
    }
    // the decoder reads from where the file stands
    return ::lseek(file.get(), 0, SEEK_SET) == 0 && slow;
}

void returnFreedMemory()
{
    ::malloc_trim(0);
}
