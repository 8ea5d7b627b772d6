// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "key_files/folder_listing.h"
#include "platform/file_access.h"

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class CodePage;

// Whether the picture file exists as one the program shows: the file opened for reading, or why
// it could not be. A probe whose handle the decoder goes on with, so that a key opens its picture
// once.
FileHandle Exist(const QString &file);

// The picture folder as parents fill it: a key's picture under its exact name, or else under a
// name that differs from it only in letter case (of the character and of ".jpg") or in Unicode
// normalisation (č spelled as c + combining caron), as a case-insensitive file system finds it:
// the rules of every key's file (key_files/key_file_names.h), with the one extension "jpg". The
// placeholder is the pictures' own.
class PictureFolder
{
public:
    // The folder's path, relative to the current directory or absolute.
    explicit PictureFolder(QString folderPath);

    const QString &path() const { return folder; }
    // The placeholder's path: the folder's empty.jpg, under that exact name.
    QString placeholderPath() const;
    // The path a key looks at first: the folder's "<typed>.jpg"; none for '/' and NUL.
    std::optional<QString> exactPath(QChar typed) const;
    // The extension of the folder's pictures, for a listing that keeps only theirs.
    static QStringList extensions();

    // The path of another file of the listed folder whose name matches "<typed>.jpg" without
    // regard to case and normalisation, for when the exact name is missing. Of several, the one
    // spelled as typed up to normalisation comes first, then the lowest name byte by byte.
    std::optional<QString> alternative(QChar typed, const FolderNames &names) const;
    // The same, from the folder's own listing, made here and again only when the folder has
    // changed since: for the folder tool, which asks once.
    std::optional<QString> alternative(QChar typed);

    // The file a key shows, opened with Exist: the exact name first, and only when no file has
    // that name, the alternative. path is empty for a key that names no file.
    struct Opened
    {
        QString path;
        FileHandle file;
    };
    Opened open(QChar typed);

    // The paths of the files the keys of the code page name in the listing, the placeholder's
    // first: it is shown most often. Looks at no file.
    QStringList pathsKeysName(const FolderNames &names, const CodePage &codePage) const;

    // The names of the folder at its last own listing, valid UTF-8 ones only, lowest first.
    const QStringList &names();
    // The names of the folder at its last own listing that are no UTF-8: no key produces them.
    const QList<QByteArray> &namesNotInUtf8();
    // How many times the folder has been listed here, for the tests.
    int listings() const { return listingCount; }

private:
    void refresh();

    QString folder;
    std::optional<FolderStamp> listed;
    // a listing made in the same clock tick as the folder's last change may miss a file added
    // in that tick without a change of the time, so it is made again at the next look
    bool listedTooSoon = false;
    FolderNames own;
    int listingCount = 0;
};
