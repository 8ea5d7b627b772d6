// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_decoder.h"

#include "jpeg_decoder.h"
#include "picture_memory.h"
#include "qt_reader.h"

#include <QFile>
#include <QImageReader>
#include <QRect>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool startsLikeJpeg(int descriptor)
{
    unsigned char start[2] = {};
    return ::pread(descriptor, start, sizeof start, 0) == sizeof start && start[0] == 0xFF &&
           start[1] == 0xD8;
}

qint64 fileSize(int descriptor)
{
    struct stat status = {};
    return ::fstat(descriptor, &status) == 0 ? static_cast<qint64>(status.st_size) : 0;
}

QString megabytes(qint64 bytes)
{
    return QString::number((bytes + 999'999) / 1'000'000);
}

LoadedPicture loadJpeg(FileHandle handle, const QSize &shown, std::stop_token stop)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(::fdopen(handle.get(), "rb"),
                                                                &std::fclose);
    if (!file)
        return {QImage(), PictureProblem::CannotOpen, QStringLiteral("cannot read the file")};
    const qint64 bound = pictureMemoryBound(fileSize(handle.get()));
    handle.release();
    JpegPicture decoded = decodeJpegCorner(
        file.get(), shown,
        static_cast<long>(std::min<qint64>(bound, std::numeric_limits<long>::max())),
        std::move(stop));
    if (decoded.image.isNull())
        return {QImage(), decoded.tooLarge ? PictureProblem::TooLarge : PictureProblem::Damaged,
                decoded.error, decoded.stopped};
    return {std::move(decoded.image), PictureProblem::None, QString()};
}

// any other format Qt reads, turned upright as its own orientation tag says, within the bound
LoadedPicture loadWithQt(const FileHandle &handle, const QSize &shown)
{
    QFile file;
    if (!file.open(handle.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return {QImage(), PictureProblem::CannotOpen, file.errorString()};

    QImageReader reader(&file);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid()) {
        // refused on its header's word, before anything is allocated for it
        const qint64 needed = memoryToRead(reader);
        const qint64 bound = pictureMemoryBound(file.size());
        if (needed > bound)
            return {QImage(), PictureProblem::TooLarge,
                    QStringLiteral("a picture of %1 x %2 pixels would need %3 MB, more than the "
                                   "%4 MB allowed for a file of %5 bytes")
                        .arg(size.width())
                        .arg(size.height())
                        .arg(megabytes(needed), megabytes(bound))
                        .arg(file.size())};
        // a reader that can clip decodes only the corner; Qt cuts the others' whole picture. The
        // clip applies to the stored picture, so a turned one is decoded whole and cut upright.
        if (reader.transformation() == QImageIOHandler::TransformationNone)
            reader.setClipRect(QRect(QPoint(0, 0), size.boundedTo(shown)));
    }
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

namespace {

std::optional<LoadedPicture> refusedForItsSize(const FileHandle &file)
{
    // whatever the format, no picture within the bound is stored in more bytes than the bound
    // itself: a larger file is refused before a decoder reads through gigabytes of it
    const qint64 bytes = fileSize(file.get());
    if (bytes <= pictureMemoryCeiling())
        return std::nullopt;
    return LoadedPicture{
        QImage(), PictureProblem::TooLarge,
        QStringLiteral("a file of %1 MB is larger than any picture allowed (%2 MB)")
            .arg(megabytes(bytes), megabytes(pictureMemoryCeiling()))};
}

} // namespace

LoadedPicture decodePicture(FileHandle file, const QSize &shown, std::stop_token stop)
{
    if (!file.isOpen())
        return {QImage(), problemOf(file), file.errorString()};
    if (std::optional<LoadedPicture> refused = refusedForItsSize(file))
        return std::move(*refused);
    limitPictureReaderMemory();
    // QImage::copy of an empty rectangle would copy the whole picture
    if (shown.isEmpty())
        return {QImage(), PictureProblem::NoArea,
                QStringLiteral("no area of %1 x %2").arg(shown.width()).arg(shown.height())};
    LoadedPicture loaded = startsLikeJpeg(file.get())
                               ? loadJpeg(std::move(file), shown, std::move(stop))
                               : loadWithQt(file, shown);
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
    // refused at once, but a header reader would wade through all of it first
    if (fileSize(file.get()) > pictureMemoryCeiling())
        return true;
    bool slow = !startsLikeJpeg(file.get());
    if (!slow) {
        // a stream of its own over a copy of the descriptor, which closes only the copy
        const int copy = ::dup(file.get());
        const std::unique_ptr<std::FILE, int (*)(std::FILE *)> stream(
            copy >= 0 ? ::fdopen(copy, "rb") : nullptr, &std::fclose);
        if (!stream) {
            if (copy >= 0)
                ::close(copy);
            return false;
        }
        const std::optional<QSize> size = jpegStoredSize(stream.get());
        // a header libjpeg cannot read is the decoder's to report, quickly
        slow = size && (size->width() > shown.width() || size->height() > shown.height());
    }
    // the decoder reads from where the file stands
    return ::lseek(file.get(), 0, SEEK_SET) == 0 && slow;
}

bool canStopHalfway(const FileHandle &file)
{
    return file.isOpen() && startsLikeJpeg(file.get());
}

void returnFreedMemory()
{
    ::malloc_trim(0);
}

void limitHeapsToTwo()
{
    ::mallopt(M_ARENA_MAX, 2);
}
