// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/file_access.h"

#include <QByteArray>
#include <QChar>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <ctime>
#include <optional>

#include <sys/types.h>

class CodePage;

// The picture folder as parents fill it: a key's picture under its exact name, or else under a
// name that differs from it only in letter case (of the character and of ".jpg") or in Unicode
// normalisation (č spelled as c + combining caron), as a case-insensitive file system finds it.
class PictureFolder
{
public:
    // The folder's path, relative to the current directory or absolute.
    explicit PictureFolder(QString folder);

    const QString &path() const { return folder; }
    // The placeholder's path: the folder's empty.jpg, under that exact name.
    QString placeholderPath() const;
    // The path a key looks at first: the folder's "<typed>.jpg"; none for '/' and NUL.
    std::optional<QString> exactPath(QChar typed) const;

    // The path of another file of the folder whose name matches "<typed>.jpg" without regard to
    // case and normalisation, for when the exact name is missing. Of several, the one spelled as
    // typed up to normalisation comes first, then the lowest name byte by byte. Lists the folder
    // only when it has changed since the last listing.
    std::optional<QString> alternative(QChar typed);

    // The file a key shows, opened with LetterDisplay::Exist: the exact name first, and only
    // when no file has that name, the alternative. path is empty for a key that names no file.
    struct Opened
    {
        QString path;
        FileHandle file;
    };
    Opened open(QChar typed);

    // The paths of the regular files the keys of the code page open, the placeholder's first: it
    // is shown most often.
    QStringList filesKeysOpen(const CodePage &codePage);

    // The names of the folder at its last listing, valid UTF-8 ones only, lowest byte-wise first.
    const QStringList &names();
    // The names of the folder at its last listing that are no UTF-8: no key can produce them.
    const QList<QByteArray> &namesNotInUtf8();
    // How many times the folder has been listed, for the tests.
    int listings() const { return listingCount; }

private:
    // What tells a folder changed: its identity and its times, to the nanosecond.
    struct Stamp
    {
        dev_t device = 0;
        ino_t inode = 0;
        timespec modified{};
        timespec changed{};
        bool operator==(const Stamp &other) const;
    };

    void refresh();
    void list();

    QString folder;
    std::optional<Stamp> listed;
    // a listing made in the same clock tick as the folder's last change may miss a file added
    // in that tick without a change of the time, so it is made again at the next look
    bool listedTooSoon = false;
    QStringList entries;
    QList<QByteArray> otherEntries;
    // folded name (NFC, case-folded) -> the names that fold to it, lowest byte-wise first
    QHash<QString, QStringList> byFoldedName;
    int listingCount = 0;
};

// The form names are compared in: NFC, then case-folded.
QString foldedName(const QString &name);
