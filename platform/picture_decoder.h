// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/file_access.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <stop_token>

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
    // the decode was stopped before its end, so it says nothing of the file
    bool stopped = false;
};

// What stands in the way of reading a file that could not be opened.
PictureProblem problemOf(const FileHandle &unopened);

// Decodes the picture read from file, only as much of it as is shown: its top left corner, of at
// most the given size. JPEG is read by content, not by name, as is any other format Qt knows.
// A file larger than any picture the memory bound admits is refused from its size, unread. A
// JPEG decode ends early, stopped, once stop is asked for; Qt's readers cannot be stopped.
LoadedPicture decodePicture(FileHandle file, const QSize &shown, std::stop_token stop = {});
// The same for the file at path, opened as openRegularFile opens it.
LoadedPicture loadPicture(const QString &path, const QSize &shown);

// Whether decoding the file's corner is likely to take longer than a frame: a picture larger
// than the shown area (a camera's photo, whose JPEG scans or PNG rows are read past the corner)
// or one in any format but JPEG. Reads only the header; the file is left at its start.
bool isSlowToDecode(const FileHandle &file, const QSize &shown);

// Whether a decode of the file stops soon once asked to: a JPEG's does, through libjpeg's
// progress monitor; Qt's readers go on to their end. Reads two bytes, wherever the file stands.
bool canStopHalfway(const FileHandle &file);

// Gives the memory a decode left free back to the system, in every thread's heap: glibc keeps
// freed heap memory for later use unless told, and a progressive photo briefly needs about 80 MB.
void returnFreedMemory();

// Keeps the process to two heaps: glibc gives every thread that allocates a heap of its own, which
// for the decoding threads would hold freed buffers of 64 MB each. Called before threads start.
void limitHeapsToTwo();
