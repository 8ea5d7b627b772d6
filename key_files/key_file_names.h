// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "key_files/folder_listing.h"

#include <QString>
#include <QStringList>

#include <optional>

// The names a key's file goes by in a folder as parents fill it: "<stem>.<extension>" with the
// typed character as the stem and one of the kind's extensions (written in lower case), or else a
// name that differs from one of those only in letter case (of the stem and of the extension) or in
// Unicode normalisation (č spelled as c + combining caron), as a case-insensitive file system
// finds it. Pictures and sounds follow the same rules; only their extensions differ.

// Of the names in the listing spelled otherwise than exactly "<stem>.<extension>", the one to take
// when the exact name is missing: the one spelled as typed up to normalisation with the extension
// in lower case comes first, then the lowest name byte by byte. May be an exact name that the
// listing still holds. None when no name of the listing folds as one of the exact names.
std::optional<QString> otherSpelling(const FolderNames &names, const QString &stem,
                                     const QStringList &extensions);

// The key's file as the listing alone tells it: an exact name the listing holds (of several, the
// lowest byte by byte), or else the other spelling.
std::optional<QString> listedSpelling(const FolderNames &names, const QString &stem,
                                      const QStringList &extensions);
