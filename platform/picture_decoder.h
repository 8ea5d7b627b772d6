// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/file_access.h"

#include <QImage>
#include <QSize>
#include <QString>

// Why a file gave no picture. The words for the user are the user interface's (texts.h).
enum class PictureProblem
{
    None,
    NoArea,          // asked for a picture of no size
    Missing,         // no file of that name
    NoPermission,    // the file may not be read
    NotARegularFile, // a folder, a FIFO, a device or a socket
    CannotOpen,      // any other reason it could not be opened
    UnknownFormat,   // the content is no picture format known here
    Damaged,         // a known format, but its content does not decode
    TooLarge,        // decoding would need more memory than a picture may take
    Unreadable,      // reading failed for another reason
};

// A picture ready to draw, or the reason there is none.
struct LoadedPicture
{
    QImage image;                                  // null when the file gave no picture
    PictureProblem problem = PictureProblem::None; // None exactly when image is not null
    QString detail; // the system's or the decoder's own words, for standard error
};

// What stands in the way of reading a file that could not be opened.
PictureProblem problemOf(const FileHandle &unopened);

// Decodes the picture read from file, only as much of it as is shown: its top left corner, of at
// most the given size. JPEG is read by content, not by name, as is any other format Qt knows.
LoadedPicture decodePicture(FileHandle file, const QSize &shown);
// The same for the file at path, opened as openRegularFile opens it.
LoadedPicture loadPicture(const QString &path, const QSize &shown);
