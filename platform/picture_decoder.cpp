// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_decoder.h"

#include "file_access.h"
#include "jpeg_decoder.h"

#include <QFile>
#include <QImageReader>
#include <QRect>

#include <cstdio>
#include <memory>

#include <unistd.h>

static QString openProblem(OpenError error)
{
    switch (error) {
    case OpenError::Missing:
        return QStringLiteral("datoteka ne obstaja");
    case OpenError::NoPermission:
        return QStringLiteral("ni dovoljenja za branje datoteke");
    case OpenError::NotARegularFile:
        return QStringLiteral("to ni navadna datoteka");
    case OpenError::None:
    case OpenError::Other:
        break;
    }
    return QStringLiteral("datoteke ni mogoče odpreti");
}

static QString decodeProblem(QImageReader::ImageReaderError error)
{
    switch (error) {
    case QImageReader::UnsupportedFormatError:
        return QStringLiteral("datoteka ni slika v znani obliki");
    case QImageReader::InvalidDataError:
        return QStringLiteral("slika je poškodovana");
    default:
        return QStringLiteral("slike ni mogoče prebrati");
    }
}

// Qt's own default allocation limit for a decoded picture
constexpr int defaultLimitMegabytes = 256;

static bool startsLikeJpeg(int descriptor)
{
    unsigned char start[2] = {};
    return ::pread(descriptor, start, sizeof start, 0) == sizeof start && start[0] == 0xFF &&
           start[1] == 0xD8;
}

static LoadedPicture loadJpeg(FileHandle handle, const QSize &shown)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(::fdopen(handle.get(), "rb"),
                                                                &std::fclose);
    if (!file)
        return {QImage(), openProblem(OpenError::Other), QStringLiteral("cannot read the file")};
    handle.release();
    // the same bound as Qt keeps for the pictures it decodes itself, even where it is lifted
    const int limitMegabytes = QImageReader::allocationLimit() > 0 ? QImageReader::allocationLimit()
                                                                   : defaultLimitMegabytes;
    const long memoryLimit = long(limitMegabytes) * 1024 * 1024;
    JpegPicture decoded = decodeJpegCorner(file.get(), shown, memoryLimit);
    if (decoded.image.isNull() && decoded.tooLarge)
        return {QImage(), QStringLiteral("slika je prevelika"), decoded.error};
    if (decoded.image.isNull())
        return {QImage(), decodeProblem(QImageReader::InvalidDataError), decoded.error};
    return {std::move(decoded.image), QString(), QString()};
}

// any other format Qt reads, within Qt's allocation limit
static LoadedPicture loadWithQt(FileHandle handle, const QSize &shown)
{
    QFile file;
    if (!file.open(handle.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return {QImage(), openProblem(OpenError::Other), file.errorString()};

    QImageReader reader(&file);
    // a reader that can clip decodes only the corner; Qt cuts the others' whole picture
    const QSize size = reader.size();
    if (size.isValid())
        reader.setClipRect(QRect(QPoint(0, 0), size.boundedTo(shown)));
    QImage image = reader.read();
    if (image.isNull())
        return {QImage(), decodeProblem(reader.error()), reader.errorString()};
    return {std::move(image), QString(), QString()};
}

LoadedPicture loadPicture(const QString &path, const QSize &shown)
{
    FileHandle handle = openRegularFile(path);
    if (!handle.isOpen())
        return {QImage(), openProblem(handle.error()), handle.errorString()};
    LoadedPicture loaded = startsLikeJpeg(handle.get()) ? loadJpeg(std::move(handle), shown)
                                                        : loadWithQt(std::move(handle), shown);
    // whatever a decoder returns is cut to the corner: JPEG crops by whole blocks, and a header
    // can hide a picture's size until it is read, so that nothing was clipped
    const QSize size = loaded.image.size();
    if (size.width() > shown.width() || size.height() > shown.height())
        loaded.image = loaded.image.copy(QRect(QPoint(0, 0), size.boundedTo(shown)));
    return loaded;
}
