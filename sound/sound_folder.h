// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "key_files/folder_listing.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <optional>

class CodePage;

// The folder of sounds, beside the picture folder under the current directory.
inline constexpr QStringView soundFolderName = u"Zvoki";

// The sound folder as parents fill it: "<character>.<extension>" for any extension a sound file
// has (the format is told by content), found by the rules every key's file is found by
// (key_files/key_file_names.h): the exact name first, then one that differs from it only in letter
// case (of the character and the extension) or in Unicode normalisation. There is no placeholder: a
// key without a sound of its own is silent. It answers from a listing made elsewhere, so it never
// reads the folder itself: the program's comes from its own thread, the folder tool's from
// listFolder.
class SoundFolder
{
public:
    explicit SoundFolder(QString folder = soundFolderName.toString());

    const QString &path() const { return folder; }

    // Answers from now on from this listing of the folder; none, before the first, finds nothing.
    void use(std::shared_ptr<const FolderNames> listed);
    // Lists the folder now, on this thread, and answers from that.
    void listNow();

    // The file of the typed character's sound, if the listing has one, by listedSpelling: of
    // several, a name spelled exactly as typed with a lower-case extension comes first, then one
    // spelled so up to normalisation, then the lowest name byte by byte.
    std::optional<QString> soundOf(QChar typed) const;

    // The sound files the keys of the code page find, in name order.
    QStringList filesKeysFind(const CodePage &codePage) const;

    // The extensions sound files are named with, lower-case.
    static const QStringList &extensions();

private:
    QString folder;
    std::shared_ptr<const FolderNames> names;
};
