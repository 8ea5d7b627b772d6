// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_decoder.h"

#include "file_access.h"

#include <QFile>
#include <QImageReader>
#include <QRect>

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

LoadedPicture loadPicture(const QString &path, const QSize &shown)
{
    FileHandle handle = openRegularFile(path);
    if (!handle.isOpen())
        return {QImage(), openProblem(handle.error()), handle.errorString()};

    QFile file;
    if (!file.open(handle.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return {QImage(), openProblem(OpenError::Other), file.errorString()};

    QImageReader reader(&file);
    // the decoder skips what lies outside the clip, which keeps time and memory small for photos
    const QSize size = reader.size();
    if (size.isValid())
        reader.setClipRect(QRect(QPoint(0, 0), size.boundedTo(shown)));
    QImage image = reader.read();
    if (image.isNull())
        return {QImage(), decodeProblem(reader.error()), reader.errorString()};
    return {std::move(image), QString(), QString()};
}
