// SPDX-License-Identifier: GPL-3.0-or-later
#include "source_picture.h"

#include "platform/picture_memory.h"
#include "platform/qt_reader.h"
#include "slike/heif_reader.h"
#include "slike/jpeg_source.h"

#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray startOf(int descriptor)
{
    QByteArray start(64, '\0');
    const ssize_t got = ::pread(descriptor, start.data(), static_cast<size_t>(start.size()), 0);
    start.truncate(std::max<ssize_t>(got, 0));
    return start;
}

SourcePicture tooLarge(const QString &detail)
{
    return {QImage(), PictureProblem::TooLarge, detail};
}

SourcePicture fromJpeg(FileHandle handle, const QSize &area, qint64 bound)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(::fdopen(handle.get(), "rb"),
                                                                &std::fclose);
    if (!file)
        return {QImage(), PictureProblem::CannotOpen, QString()};
    handle.release();
    JpegSource read = readJpegSource(
        file.get(), area,
        static_cast<long>(std::min<qint64>(bound, std::numeric_limits<long>::max())));
    if (read.image.isNull())
        return {QImage(), read.tooLarge ? PictureProblem::TooLarge : PictureProblem::Damaged,
                read.error};
    // a file cut short decodes into a grey or smeared rest, which a parent would not want
    if (read.cutShort)
        return {QImage(), PictureProblem::Damaged, QStringLiteral("premature end of the data")};
    return {std::move(read.image), PictureProblem::None, QString()};
}

SourcePicture fromHeif(const QString &path, const QSize &area, qint64 bound)
{
    HeifPicture read = readHeif(path, area, bound);
    if (read.image.isNull())
        return {QImage(), read.tooLarge ? PictureProblem::TooLarge : PictureProblem::Damaged,
                read.error};
    return {std::move(read.image), PictureProblem::None, QString()};
}

SourcePicture fromQt(const FileHandle &handle, const QSize &area, qint64 bound)
{
    QFile file;
    if (!file.open(handle.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return {QImage(), PictureProblem::CannotOpen, file.errorString()};
    QImageReader reader(&file);
    // the EXIF orientation of the formats that have one
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid()) {
        // the program's rule: refused on its header's word before anything is allocated
        const bool turned = reader.transformation() != QImageIOHandler::TransformationNone;
        if (memoryToRead(reader) > bound)
            return tooLarge(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()));
        // a reader that scales as it decodes (WebP, SVG) decodes only what fills the area
        if (!turned && reader.supportsOption(QImageIOHandler::ScaledSize) &&
            size.width() > area.width() && size.height() > area.height())
            reader.setScaledSize(size.scaled(area, Qt::KeepAspectRatioByExpanding));
    }
    QImage image = reader.read();
    if (image.isNull())
        return {QImage(), problemOf(reader.error()), reader.errorString()};
    return {std::move(image), PictureProblem::None, QString()};
}

} // namespace

SourcePicture readSourcePicture(FileHandle file, const QSize &area)
{
    if (!file.isOpen())
        return {QImage(), problemOf(file), file.errorString()};
    // the same readers and the same limit as the program's decoder
    limitPictureReaderMemory();
    struct stat status = {};
    if (::fstat(file.get(), &status) != 0)
        return {QImage(), PictureProblem::Unreadable, QString()};
    const qint64 fileBytes = status.st_size;
    // no photo is larger than the memory any picture may take: such a file is refused unread
    if (fileBytes > pictureMemoryCeiling())
        return tooLarge(QStringLiteral("%1 bytes").arg(fileBytes));
    const qint64 bound = pictureMemoryBound(fileBytes);
    const QByteArray start = startOf(file.get());
    if (start.startsWith("\xFF\xD8"))
        return fromJpeg(std::move(file), area, bound);
    // libheif opens the file by name: the one open here, which is known to be a regular file
    if (looksLikeHeif(start))
        return fromHeif(QStringLiteral("/proc/self/fd/%1").arg(file.get()), area, bound);
    return fromQt(file, area, bound);
}

SourcePicture readSourcePicture(const QString &path, const QSize &area)
{
    return readSourcePicture(openRegularFile(path), area);
}
