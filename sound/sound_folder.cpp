// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound_folder.h"

#include "key_files/key_file_names.h"
#include "platform/code_page.h"

#include <algorithm>
#include <utility>

// Finds the sound file of a typed character in a folder listing held in memory. The listing comes
// first, through use or listNow; soundOf then matches names against it, and filesKeysFind puts
// each character of a code page through soundOf. Without a listing both find nothing.
SoundFolder::SoundFolder(QString folderPath) : folder(std::move(folderPath)) {}

const QStringList &SoundFolder::extensions()
{
    static const QStringList known{QStringLiteral("wav"), QStringLiteral("ogg"),
                                   QStringLiteral("oga"), QStringLiteral("opus"),
                                   QStringLiteral("mp3"), QStringLiteral("m4a"),
                                   QStringLiteral("aac"), QStringLiteral("flac")};
    return known;
}

void SoundFolder::use(std::shared_ptr<const FolderNames> listed)
{
    names = std::move(listed);
}

void SoundFolder::listNow()
{
    use(std::make_shared<const FolderNames>(listFolder(folder, extensions())));
}

std::optional<QString> SoundFolder::soundOf(QChar typed) const
{
    // A slash or a null cannot stand in a file name, and a dot would look for names such as
    // "..wav".
    if (!names || typed == u'/' || typed == u'\0' || typed == u'.')
        return std::nullopt;
    const std::optional<QString> name = listedSpelling(*names, QString(typed), extensions());
    if (!name)
        return std::nullopt;
    // The name is spelled as listed, not as typed: 'a' may give "Zvoki/A.WAV".
    return path() + u'/' + *name;
}

QStringList SoundFolder::filesKeysFind(const CodePage &codePage) const
{
    QStringList files;
    for (int code = 0; code < 256; ++code) {
        const std::optional<QChar> character = codePage.character(static_cast<unsigned char>(code));
        if (!character)
            continue;
        // Two codes can find one file, as 'A' and 'a' do when only "a.wav" is listed; it is added
        // once.
        if (const std::optional<QString> file = soundOf(*character); file && !files.contains(*file))
            files.append(*file);
    }
    std::sort(files.begin(), files.end());
    return files;
}
