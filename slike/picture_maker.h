// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/picture_decoder.h"
#include "slike/make_request.h"

#include <QImage>
#include <QSize>
#include <QString>

// The picture scaled with good filtering to fill the area and cut to it about its centre,
// transparent parts on white, as JPEG has no transparency.
QImage fillArea(const QImage &picture, const QSize &area);

// The picture as the JPEG file make writes.
QByteArray asJpegFile(const QImage &picture);

enum class MakeResult
{
    Made,
    SourceRefused, // the source gives no picture: problem says why
    Exists,        // the target is there and overwriting was not asked for
    CannotWrite,   // the folder cannot be made or written: errorNumber says why
};

struct MakeOutcome
{
    MakeResult result;
    QString target;                                // the path written or not written
    PictureProblem problem = PictureProblem::None; // SourceRefused: why
    int errorNumber = 0;                           // CannotWrite: the system's errno
    QString detail;                                // the decoder's own words, if any
};

// Makes the folder's file for the request: read, upright, filled to the picture area, saved as
// JPEG under a temporary name and renamed into place (see placeFile), so that no half file is
// ever left under the target's name and nothing is written through a link.
MakeOutcome makePicture(const MakeRequest &request, const QString &folder, const QSize &area,
                        bool overwrite);
