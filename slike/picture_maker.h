// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>
#include <optional>

// A source picture and the name it is saved under in the picture folder.
struct MakeRequest
{
    QString source;
    QString target; // "<letter>.jpg" or "empty.jpg", in NFC as a key produces it
};

// Reads "LETTER=FILE" or "FILE", named by the first letter of its name (small, as a key types
// it without Shift). LETTER "empty" makes the placeholder. None when the letter is not a
// character a key types; letter tells which it was.
std::optional<MakeRequest> parseRequest(const QString &argument, QString &letter);

// A photo or picture, turned upright: JPEG, PNG, WebP and the rest through Qt, HEIF (HEIC from
// phones) through libheif. Read by content, not by name; only a regular file is read. A null
// image and the reason in error when it cannot be read.
QImage readSourcePicture(const QString &path, QString &error);

// The picture scaled with good filtering to fill the area and cut to it about its centre,
// transparent parts on white, as JPEG has no transparency.
QImage fillArea(const QImage &picture, const QSize &area);

enum class MakeResult
{
    Made,
    SourceUnreadable,
    Exists,      // the target is there and overwriting was not asked for
    CannotWrite, // the folder cannot be made or written, or saving failed
    Interrupted, // stopped by the user before the file was in place
};

struct MakeOutcome
{
    MakeResult result;
    QString target; // the path written or not written
    QString detail; // the system's or the decoder's own words
};

// Makes the folder's file for the request: read, upright, filled to the program's picture
// area, saved as JPEG under a temporary name and renamed into place, so that no half file is
// ever left under the target's name. interrupted is looked at before the rename.
MakeOutcome makePicture(const MakeRequest &request, const QString &folder, bool overwrite,
                        const std::atomic<bool> &interrupted);
