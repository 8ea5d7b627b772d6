// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_maker.h"

#include "layout/layout.h"
#include "letter_display/letter.h"
#include "platform/code_page.h"
#include "platform/file_access.h"
#include "slike/heif_reader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRect>
#include <QSaveFile>

namespace {

constexpr int jpegQuality = 90;

// the character as the key types it without Shift, when the code page has that small letter
QChar smallOf(QChar letter, const CodePage &codePage)
{
    const QChar small = letter.toLower();
    return codePage.code(small.unicode()) ? small : letter;
}

bool typedByAKey(QChar character, const CodePage &codePage)
{
    return codePage.code(character.unicode()) && character.isPrint() && !character.isSpace() &&
           pictureFileName(character);
}

QByteArray readWhole(const QString &path, QString &error)
{
    FileHandle handle = openRegularFile(path);
    if (!handle.isOpen()) {
        error = handle.errorString().isEmpty() ? QStringLiteral("cannot open the file")
                                               : handle.errorString();
        return {};
    }
    QFile file;
    if (!file.open(handle.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        error = file.errorString();
        return {};
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        error = file.errorString();
    return bytes;
}

QImage onWhite(const QImage &picture)
{
    if (!picture.hasAlphaChannel())
        return picture;
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, picture);
    return flat;
}

} // namespace

std::optional<MakeRequest> parseRequest(const QString &argument, QString &letter)
{
    const CodePage codePage = CodePage::centralEuropean();
    const qsizetype equals = argument.indexOf(u'=');
    // a file whose own name holds '=' is still a file
    if (equals > 0 && !QFileInfo::exists(argument)) {
        letter = argument.left(equals).normalized(QString::NormalizationForm_C);
        const QString source = argument.mid(equals + 1);
        if (letter == QStringLiteral("empty"))
            return MakeRequest{source, placeholderFileName()};
        if (letter.size() != 1 || !typedByAKey(letter.at(0), codePage))
            return std::nullopt;
        return MakeRequest{source, *pictureFileName(letter.at(0))};
    }
    const QString name = QFileInfo(argument).fileName().normalized(QString::NormalizationForm_C);
    letter = name.left(1);
    if (letter.isEmpty() || !typedByAKey(letter.at(0), codePage))
        return std::nullopt;
    letter = smallOf(letter.at(0), codePage);
    return MakeRequest{argument, *pictureFileName(letter.at(0))};
}

QImage readSourcePicture(const QString &path, QString &error)
{
    const QByteArray bytes = readWhole(path, error);
    if (!error.isEmpty())
        return {};
    if (looksLikeHeif(bytes.left(64)))
        return readHeif(bytes, error);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // the EXIF orientation of JPEG, and the like of the other formats
    reader.setAutoTransform(true);
    QImage picture = reader.read();
    if (picture.isNull())
        error = reader.errorString();
    return picture;
}

QImage fillArea(const QImage &picture, const QSize &area)
{
    const QImage scaled =
        picture.scaled(area, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QPoint corner((scaled.width() - area.width()) / 2, (scaled.height() - area.height()) / 2);
    return onWhite(scaled.copy(QRect(corner, area)));
}

MakeOutcome makePicture(const MakeRequest &request, const QString &folder, bool overwrite,
                        const std::atomic<bool> &interrupted)
{
    const QString target = folder + u'/' + request.target;
    const QFileInfo existing(target);
    if (!overwrite && (existing.exists() || existing.isSymLink()))
        return {MakeResult::Exists, target, QString()};

    QString error;
    const QImage source = readSourcePicture(request.source, error);
    if (source.isNull())
        return {MakeResult::SourceUnreadable, target, error};
    const QImage ready = fillArea(source, layoutPixels(u"Picture1").size());

    if (!QDir().mkpath(folder))
        return {MakeResult::CannotWrite, target, QStringLiteral("cannot make the folder")};
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return {MakeResult::CannotWrite, target, file.errorString()};
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(jpegQuality);
    if (!writer.write(ready)) {
        file.cancelWriting();
        return {MakeResult::CannotWrite, target, writer.errorString()};
    }
    if (interrupted) {
        file.cancelWriting();
        return {MakeResult::Interrupted, target, QString()};
    }
    if (!file.commit())
        return {MakeResult::CannotWrite, target, file.errorString()};
    return {MakeResult::Made, target, QString()};
}
