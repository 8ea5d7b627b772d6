// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "letter_display/picture_folder.h"

#include <QChar>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

class CodePage;

// The folder of sounds, beside the picture folder under the current directory.
inline constexpr QStringView soundFolderName = u"Zvoki";

// The sound folder as parents fill it: "<character>.<extension>" for any extension a sound file
// has (the format is told by content), found by the picture folder's rules: the exact name first,
// then one that differs from it only in letter case (of the character and the extension) or in
// Unicode normalisation. There is no placeholder: a key without a sound of its own is silent.
class SoundFolder
{
public:
    explicit SoundFolder(QString folder = soundFolderName.toString());

    const QString &path() const { return listing.path(); }

    // The file of the typed character's sound, if the folder has one. Of several, a name spelled
    // exactly as typed with a lower-case extension comes first, then one spelled so up to
    // normalisation, then the lowest name byte by byte. Lists the folder only when it changed.
    std::optional<QString> soundOf(QChar typed);

    // The sound files the keys of the code page find, in name order.
    QStringList filesKeysFind(const CodePage &codePage);

    // The extensions sound files are named with, lower-case.
    static const QStringList &extensions();

private:
    // the names of the last listing by their folded stem, made once for each listing
    const QHash<QString, QStringList> &byStem();

    PictureFolder listing;
    int stemsOfListing = -1;
    QHash<QString, QStringList> stems;
};
