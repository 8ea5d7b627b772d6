// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound_folder.h"

#include "platform/code_page.h"

#include <algorithm>
#include <utility>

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
    if (!names || typed == u'/' || typed == u'\0' || typed == u'.')
        return std::nullopt;
    // every name whose stem folds as the typed character does, with any sound file's extension: a
    // name folds as its stem, then the dot and the extension in lower case
    const QString foldedStem = foldedName(QString(typed));
    QStringList found;
    for (const QString &extension : extensions())
        found += names->byFoldedName.value(foldedStem + u'.' + extension);
    if (found.isEmpty())
        return std::nullopt;
    std::sort(found.begin(), found.end(), [](const QString &left, const QString &right) {
        return left.toUtf8() < right.toUtf8();
    });
    const QString typedForm = QString(typed).normalized(QString::NormalizationForm_C);
    std::optional<QString> asTyped;
    for (const QString &name : found) {
        const qsizetype dot = name.lastIndexOf(u'.');
        const QString stem = name.left(dot);
        if (!extensions().contains(name.mid(dot + 1)))
            continue;
        if (stem == QString(typed))
            return path() + u'/' + name;
        if (!asTyped && stem.normalized(QString::NormalizationForm_C) == typedForm)
            asTyped = name;
    }
    return path() + u'/' + asTyped.value_or(found.first());
}

QStringList SoundFolder::filesKeysFind(const CodePage &codePage) const
{
    QStringList files;
    for (int code = 0; code < 256; ++code) {
        const std::optional<QChar> character = codePage.character(static_cast<unsigned char>(code));
        if (!character)
            continue;
        if (const std::optional<QString> file = soundOf(*character); file && !files.contains(*file))
            files.append(*file);
    }
    std::sort(files.begin(), files.end());
    return files;
}
