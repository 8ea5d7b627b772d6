// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What came of putting a file into a folder.
enum class PlaceResult
{
    Placed,
    Exists,        // something is there under the name, and replacing was not asked for
    FolderMissing, // the folder cannot be opened or made
    Failed,        // writing or renaming failed: errorNumber says why
};

struct PlaceOutcome
{
    PlaceResult result;
    int errorNumber = 0; // the system's errno, for Failed and FolderMissing
};

// Whether anything at all, a dangling symlink too, has the name in the folder now.
bool nameTaken(const QString &folder, const QString &name);

// Puts the bytes into the folder (made when missing) under name, so that whoever shares the
// folder cannot turn the write against someone else's file: they are written to a new temporary
// file of the folder, opened with O_EXCL and never through a link, which is renamed into place
// in one step. Without replace the rename refuses a name taken by then (renameat2's
// RENAME_NOREPLACE), whatever was planted there meanwhile; with replace it takes the place of
// whatever is there, a symlink itself and never the file it points to. The temporary file is
// removed on failure, and by a signal handler through pending_file.
PlaceOutcome placeFile(const QString &folder, const QString &name, const QByteArray &bytes,
                       bool replace);
