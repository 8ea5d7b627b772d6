// SPDX-License-Identifier: GPL-3.0-or-later
#include "key_file_names.h"

#include <algorithm>

namespace {

// every listed name that folds as "<stem>.<extension>" for one of the extensions, lowest first
QStringList namesFoldingAs(const FolderNames &names, const QString &stem,
                           const QStringList &extensions)
{
    // a name folds as its stem, then the dot and the extension in lower case
    const QString foldedStem = foldedName(stem);
    QStringList found;
    for (const QString &extension : extensions)
        found += names.byFoldedName.value(foldedStem + u'.' + extension);
    // Each extension brings its own sorted list, so the joined list has to be sorted again.
    // Comparing the UTF-8 bytes keeps code point order, which QString's own comparison of UTF-16
    // units does not for characters beyond U+FFFF.
    std::sort(found.begin(), found.end(), [](const QString &left, const QString &right) {
        return left.toUtf8() < right.toUtf8();
    });
    return found;
}

struct Spelling
{
    QString stem;
    QString extension;
};

// Splits at the last dot, so "a.b.jpg" gives the stem "a.b" and the extension "jpg".
Spelling spellingOf(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return {name.left(dot), name.mid(dot + 1)};
}

} // namespace

std::optional<QString> otherSpelling(const FolderNames &names, const QString &stem,
                                     const QStringList &extensions)
{
    const QStringList found = namesFoldingAs(names, stem, extensions);
    if (found.isEmpty())
        return std::nullopt;
    // For the stem "a", a listing of "A.jpg" and "a.jpg" gives "a.jpg", although "A.jpg" sorts
    // first. With "A.jpg" and "a.JPG" neither passes the test, and the lowest, "A.jpg", is taken.
    const QString typedForm = stem.normalized(QString::NormalizationForm_C);
    const auto asTyped = std::find_if(found.cbegin(), found.cend(), [&](const QString &name) {
        const Spelling spelling = spellingOf(name);
        return extensions.contains(spelling.extension) &&
               spelling.stem.normalized(QString::NormalizationForm_C) == typedForm;
    });
    return asTyped != found.cend() ? *asTyped : found.first();
}

std::optional<QString> listedSpelling(const FolderNames &names, const QString &stem,
                                      const QStringList &extensions)
{
    const QStringList found = namesFoldingAs(names, stem, extensions);
    // The stem is compared without normalising, so a decomposed č does not count as exact for a
    // composed one. As the list is sorted, the first match is also the lowest.
    const auto exact = std::find_if(found.cbegin(), found.cend(), [&](const QString &name) {
        const Spelling spelling = spellingOf(name);
        return spelling.stem == stem && extensions.contains(spelling.extension);
    });
    if (exact != found.cend())
        return *exact;
    return otherSpelling(names, stem, extensions);
}
