// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_folder.h"

#include "letter_display/letter.h"
#include "letter_display/letter_display.h"
#include "platform/code_page.h"

#include <QByteArray>

#include <algorithm>
#include <memory>
#include <utility>

#include <dirent.h>
#include <sys/stat.h>

namespace {

// the C type's name clashes with the function's, which clang-format cannot lay out
using FileStatus = struct stat;

bool operator==(const timespec &a, const timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// the margin past a folder's last change after which a listing surely saw every file of that
// change: far more than the coarsest clock tick a file system stamps times with
constexpr time_t settledSeconds = 2;

bool changedJustNow(const timespec &modified)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - modified.tv_sec < settledSeconds;
}

} // namespace

QString foldedName(const QString &name)
{
    return name.normalized(QString::NormalizationForm_C)
        .toCaseFolded()
        .normalized(QString::NormalizationForm_C);
}

bool PictureFolder::Stamp::operator==(const Stamp &other) const
{
    return device == other.device && inode == other.inode && modified == other.modified &&
           changed == other.changed;
}

PictureFolder::PictureFolder(QString path) : folder(std::move(path)) {}

QString PictureFolder::placeholderPath() const
{
    return folder + u'/' + placeholderFileName();
}

std::optional<QString> PictureFolder::exactPath(QChar typed) const
{
    const std::optional<QString> name = pictureFileName(typed);
    if (!name)
        return std::nullopt;
    return folder + u'/' + *name;
}

std::optional<QString> PictureFolder::alternative(QChar typed)
{
    const std::optional<QString> name = pictureFileName(typed);
    if (!name)
        return std::nullopt;
    refresh();
    const auto found = byFoldedName.constFind(foldedName(*name));
    if (found == byFoldedName.cend())
        return std::nullopt;
    const QString typedForm = name->normalized(QString::NormalizationForm_C);
    const QStringList &matches = *found;
    const auto asTyped = std::find_if(matches.cbegin(), matches.cend(), [&](const QString &match) {
        return match.normalized(QString::NormalizationForm_C) == typedForm;
    });
    return folder + u'/' + (asTyped != matches.cend() ? *asTyped : matches.first());
}

PictureFolder::Opened PictureFolder::open(QChar typed)
{
    const std::optional<QString> exact = exactPath(typed);
    if (!exact)
        return {};
    FileHandle file = LetterDisplay::Exist(*exact);
    if (file.error() == OpenError::Missing) {
        if (const std::optional<QString> other = alternative(typed))
            return {*other, LetterDisplay::Exist(*other)};
    }
    return {*exact, std::move(file)};
}

QStringList PictureFolder::filesKeysOpen(const CodePage &codePage)
{
    QStringList files;
    for (int code = 0; code < 256; ++code) {
        const std::optional<QChar> character = codePage.character(static_cast<unsigned char>(code));
        if (!character)
            continue;
        const Opened opened = open(*character);
        if (opened.file.isOpen() && !files.contains(opened.path))
            files.append(opened.path);
    }
    std::sort(files.begin(), files.end());
    if (LetterDisplay::Exist(placeholderPath()).isOpen())
        files.prepend(placeholderPath());
    return files;
}

const QStringList &PictureFolder::names()
{
    refresh();
    return entries;
}

const QList<QByteArray> &PictureFolder::namesNotInUtf8()
{
    refresh();
    return otherEntries;
}

void PictureFolder::refresh()
{
    FileStatus status{};
    if (::stat(folder.toUtf8().constData(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        listed.reset();
        entries.clear();
        otherEntries.clear();
        byFoldedName.clear();
        return;
    }
    const Stamp now{status.st_dev, status.st_ino, status.st_mtim, status.st_ctim};
    if (listed == now && !listedTooSoon)
        return;
    listed = now;
    listedTooSoon = changedJustNow(status.st_mtim);
    list();
}

void PictureFolder::list()
{
    ++listingCount;
    entries.clear();
    otherEntries.clear();
    byFoldedName.clear();
    const std::unique_ptr<DIR, int (*)(DIR *)> directory(::opendir(folder.toUtf8().constData()),
                                                         &::closedir);
    if (!directory)
        return;
    QList<QByteArray> utf8Names;
    while (const dirent *entry = ::readdir(directory.get())) {
        const QByteArray bytes(entry->d_name);
        if (bytes == "." || bytes == "..")
            continue;
        // a name that is no UTF-8 could not be opened again through a QString; no key types it
        if (QString::fromUtf8(bytes).toUtf8() == bytes)
            utf8Names.append(bytes);
        else
            otherEntries.append(bytes);
    }
    // byte by byte, which for UTF-8 is the order of the characters' code points
    std::sort(utf8Names.begin(), utf8Names.end());
    entries.reserve(utf8Names.size());
    for (const QByteArray &bytes : std::as_const(utf8Names))
        entries.append(QString::fromUtf8(bytes));
    for (const QString &name : std::as_const(entries))
        byFoldedName[foldedName(name)].append(name);
}
