// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound_folder.h"

#include "platform/code_page.h"

#include <algorithm>
#include <utility>

SoundFolder::SoundFolder(QString folder) : listing(std::move(folder)) {}

const QStringList &SoundFolder::extensions()
{
    static const QStringList known{QStringLiteral("wav"), QStringLiteral("ogg"),
                                   QStringLiteral("oga"), QStringLiteral("opus"),
                                   QStringLiteral("mp3"), QStringLiteral("m4a"),
                                   QStringLiteral("aac"), QStringLiteral("flac")};
    return known;
}

std::optional<QString> SoundFolder::soundOf(QChar typed)
{
    if (typed == u'/' || typed == u'\0' || typed == u'.')
        return std::nullopt;
    const QString stem = foldedName(QString(typed));
    const QString typedForm = QString(typed).normalized(QString::NormalizationForm_C);
    // the names are in byte order: the first of each rank is the lowest
    std::optional<QString> asTyped;
    std::optional<QString> otherwise;
    for (const QString &name : listing.names()) {
        const qsizetype dot = name.lastIndexOf(u'.');
        if (dot <= 0)
            continue;
        const QString extension = name.mid(dot + 1);
        if (!extensions().contains(extension.toLower()))
            continue;
        const QString nameStem = name.left(dot);
        if (foldedName(nameStem) != stem)
            continue;
        if (nameStem == QString(typed) && extensions().contains(extension))
            return path() + u'/' + name;
        if (!asTyped && extensions().contains(extension) &&
            nameStem.normalized(QString::NormalizationForm_C) == typedForm)
            asTyped = name;
        if (!otherwise)
            otherwise = name;
    }
    if (asTyped)
        return path() + u'/' + *asTyped;
    if (otherwise)
        return path() + u'/' + *otherwise;
    return std::nullopt;
}

QStringList SoundFolder::filesKeysFind(const CodePage &codePage)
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
