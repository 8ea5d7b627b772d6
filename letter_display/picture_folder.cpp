// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_folder.h"

#include "key_files/key_file_names.h"
#include "letter_display/letter.h"
#include "platform/code_page.h"

#include <algorithm>
#include <ctime>
#include <utility>

namespace {

// the margin past a folder's last change after which a listing surely saw every file of that
// change: far more than the coarsest clock tick a file system stamps times with
constexpr time_t settledSeconds = 2;

} // namespace

FileHandle Exist(const QString &file)
{
    return openRegularFile(file);
}

PictureFolder::PictureFolder(QString folderPath) : folder(std::move(folderPath)) {}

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

QStringList PictureFolder::extensions()
{
    return {QStringLiteral("jpg")};
}

std::optional<QString> PictureFolder::alternative(QChar typed)
{
    refresh();
    return alternative(typed, own);
}

std::optional<QString> PictureFolder::alternative(QChar typed, const FolderNames &names) const
{
    if (!pictureFileName(typed))
        return std::nullopt;
    const std::optional<QString> name = otherSpelling(names, QString(typed), extensions());
    if (!name)
        return std::nullopt;
    return folder + u'/' + *name;
}

// The folder is looked at only when the exact name is Missing; any other open error is returned
// with the exact path, so a file that exists but can't be opened is never replaced by another
// spelling. With no alternative either, the caller gets the exact path and its Missing handle.
PictureFolder::Opened PictureFolder::open(QChar typed)
{
    const std::optional<QString> exact = exactPath(typed);
    if (!exact)
        return {};
    FileHandle file = Exist(*exact);
    if (file.error() == OpenError::Missing) {
        if (const std::optional<QString> other = alternative(typed))
            return {*other, Exist(*other)};
    }
    return {*exact, std::move(file)};
}

QStringList PictureFolder::pathsKeysName(const FolderNames &names, const CodePage &codePage) const
{
    QStringList files;
    for (int code = 0; code < 256; ++code) {
        const std::optional<QChar> character = codePage.character(static_cast<unsigned char>(code));
        if (!character || !pictureFileName(*character))
            continue;
        const std::optional<QString> name =
            listedSpelling(names, QString(*character), extensions());
        // Two codes can lead to one file, as a and A may where only a.jpg is listed; it is added
        // once.
        if (name && !files.contains(folder + u'/' + *name))
            files.append(folder + u'/' + *name);
    }
    std::sort(files.begin(), files.end());
    // The folded name only finds the candidates; the exact name must be among them, so Empty.jpg
    // doesn't count. Prepending after the sort keeps the placeholder first.
    if (names.byFoldedName.value(foldedName(placeholderFileName())).contains(placeholderFileName()))
        files.prepend(placeholderPath());
    return files;
}

// The reference is to a member that a later refresh may overwrite: copy the list to keep it.
const QStringList &PictureFolder::names()
{
    refresh();
    return own.names;
}

const QList<QByteArray> &PictureFolder::namesNotInUtf8()
{
    refresh();
    return own.namesNotInUtf8;
}

void PictureFolder::refresh()
{
    const std::optional<FolderStamp> now = folderStampOf(folder);
    if (!now) {
        // With no stamp held, the next look that gets one lists the folder anew.
        listed.reset();
        own = FolderNames();
        return;
    }
    if (listed == now && !listedTooSoon)
        return;
    // The stamp was taken before the listing, so a change made while listing shows as a different
    // stamp at the next look.
    listed = now;
    // A folder changed one second ago is listed again next time even if its stamp is equal; one
    // changed ten seconds ago is not.
    listedTooSoon = now->changedWithin(settledSeconds);
    ++listingCount;
    own = listFolder(folder);
}
