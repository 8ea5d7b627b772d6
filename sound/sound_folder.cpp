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

const QHash<QString, QStringList> &SoundFolder::byStem()
{
    const QStringList &names = listing.names();
    // a folder that went away empties the names without a new listing
    if (listing.listings() == stemsOfListing && !names.isEmpty())
        return stems;
    stemsOfListing = listing.listings();
    stems.clear();
    // the names are in byte order, and so stays each stem's list
    for (const QString &name : names) {
        const qsizetype dot = name.lastIndexOf(u'.');
        if (dot > 0 && extensions().contains(name.mid(dot + 1).toLower()))
            stems[foldedName(name.left(dot))].append(name);
    }
    return stems;
}

std::optional<QString> SoundFolder::soundOf(QChar typed)
{
    if (typed == u'/' || typed == u'\0' || typed == u'.')
        return std::nullopt;
    const auto found = byStem().constFind(foldedName(QString(typed)));
    if (found == stems.cend())
        return std::nullopt;
    const QString typedForm = QString(typed).normalized(QString::NormalizationForm_C);
    std::optional<QString> asTyped;
    for (const QString &name : *found) {
        const qsizetype dot = name.lastIndexOf(u'.');
        const QString stem = name.left(dot);
        if (!extensions().contains(name.mid(dot + 1)))
            continue;
        if (stem == QString(typed))
            return path() + u'/' + name;
        if (!asTyped && stem.normalized(QString::NormalizationForm_C) == typedForm)
            asTyped = name;
    }
    return path() + u'/' + asTyped.value_or(found->first());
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
