// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_maker.h"

#include "slike/folder_writer.h"
#include "slike/source_picture.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QRect>

namespace {

// Turns a source picture into a JPEG of the asked size and puts it into the picture folder.
// makePicture opens and reads the source, passes the image through fillArea and asJpegFile, and
// hands the finished bytes to placeFile. Encoding thus happens in memory, and a picture that
// cannot be read or encoded never gets as far as the folder. Whichever step ends the run, the
// caller gets a MakeOutcome with the target path and the result.
constexpr int jpegQuality = 90;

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

MakeOutcome outcome(MakeResult result, const QString &target,
                    PictureProblem problem = PictureProblem::None, int errorNumber = 0,
                    const QString &detail = QString())
{
    return {result, target, problem, errorNumber, detail};
}

} // namespace

QImage fillArea(const QImage &picture, const QSize &area)
{
    // Expanding makes both sides at least as long as the area's: 4000x2000 for an area of 800x800
    // becomes 1600x800. The corner below is then (400, 0), so 400 columns are cut from each side
    // and no row is lost.
    const QImage scaled =
        picture.scaled(area, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QPoint corner((scaled.width() - area.width()) / 2, (scaled.height() - area.height()) / 2);
    return onWhite(scaled.copy(QRect(corner, area)));
}

QByteArray asJpegFile(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(jpegQuality);
    // An empty array stands for failure, even if the writer had already put some bytes into the
    // buffer; makePicture tests for it.
    return writer.write(picture) ? bytes : QByteArray();
}

MakeOutcome makePicture(const MakeRequest &request, const QString &folder, const QSize &area,
                        bool overwrite)
{
    const QString target = folder + u'/' + request.target;
    // the source first: one that is not there is that, whatever the folder holds
    FileHandle source = openRegularFile(request.source);
    if (!source.isOpen())
        return outcome(MakeResult::SourceRefused, target, problemOf(source), 0,
                       source.errorString());
    // spares the decode of a file that would not be placed; the rename checks again
    if (!overwrite && nameTaken(folder, request.target))
        return outcome(MakeResult::Exists, target);

    // The open handle is given away here, so source must not be used after this line.
    const SourcePicture picture = readSourcePicture(std::move(source), area);
    if (picture.image.isNull())
        return outcome(MakeResult::SourceRefused, target, picture.problem, 0, picture.detail);
    const QByteArray jpeg = asJpegFile(fillArea(picture.image, area));
    if (jpeg.isEmpty())
        return outcome(MakeResult::SourceRefused, target, PictureProblem::TooLarge);

    const PlaceOutcome placed = placeFile(folder, request.target, jpeg, overwrite);
    switch (placed.result) {
    case PlaceResult::Placed:
        return outcome(MakeResult::Made, target);
    case PlaceResult::Exists:
        return outcome(MakeResult::Exists, target);
    case PlaceResult::FolderMissing:
    case PlaceResult::Failed:
        break;
    }
    // A missing folder and a failed write both end here; errorNumber carries the system's reason.
    return outcome(MakeResult::CannotWrite, target, PictureProblem::None, placed.errorNumber);
}
