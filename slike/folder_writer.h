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

// What came of moving a file aside.
struct AsideOutcome
{
    PlaceResult result; // Placed once moved; never Exists, as another name is tried
    QString name;       // Placed: its name in the aside folder
    int errorNumber = 0;
};

// Moves the entry name of the folder, whatever it is (a symlink itself, never what it points
// to), into the folder's subfolder asideFolder (made when missing, refused when it is a link),
// under its own name or, where that is taken, "<stem>-2.<extension>", "-3", ...: nothing there
// is ever replaced, a symlink planted under the name neither (renameat2's RENAME_NOREPLACE).
AsideOutcome moveAside(const QString &folder, const QString &name, const QString &asideFolder);
