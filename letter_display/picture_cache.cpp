// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_cache.h"

#include <algorithm>

PictureCache::PictureCache(std::size_t maxEntries, qsizetype maxBytes)
    : entryBound(maxEntries), byteBound(maxBytes)
{}

PictureCache::Entries::iterator PictureCache::entryFor(const QString &file, const QSize &area)
{
    return std::find_if(entries.begin(), entries.end(), [&](const Entry &entry) {
        return entry.area == area && entry.file == file;
    });
}

PictureCache::Entries::const_iterator PictureCache::entryFor(const QString &file,
                                                             const QSize &area) const
{
    return std::find_if(entries.cbegin(), entries.cend(), [&](const Entry &entry) {
        return entry.area == area && entry.file == file;
    });
}

std::optional<LoadedPicture> PictureCache::find(const QString &file, const FileIdentity &identity,
                                                const QSize &area)
{
    const auto found = entryFor(file, area);
    if (found == entries.end() || !(found->identity == identity))
        return std::nullopt;
    entries.splice(entries.begin(), entries, found);
    return found->picture;
}

bool PictureCache::contains(const QString &file, const FileIdentity &identity,
                            const QSize &area) const
{
    const auto found = entryFor(file, area);
    return found != entries.cend() && found->identity == identity;
}

std::optional<FileIdentity> PictureCache::heldState(const QString &file, const QSize &area) const
{
    const auto found = entryFor(file, area);
    if (found == entries.cend())
        return std::nullopt;
    return found->identity;
}

bool PictureCache::hasRoomFor(qsizetype pictureBytes) const
{
    return entries.size() < entryBound && usedBytes + pictureBytes <= byteBound;
}

void PictureCache::insert(const QString &file, const FileIdentity &identity, const QSize &area,
                          const LoadedPicture &picture)
{
    // an older state of the file is of no more use
    if (const auto old = entryFor(file, area); old != entries.end()) {
        usedBytes -= old->bytes;
        entries.erase(old);
    }
    const qsizetype pictureBytes = picture.image.sizeInBytes();
    if (entryBound == 0 || pictureBytes > byteBound)
        return;
    while (!entries.empty() && !hasRoomFor(pictureBytes)) {
        usedBytes -= entries.back().bytes;
        entries.pop_back();
    }
    entries.push_front(Entry{file, area, identity, picture, pictureBytes});
    usedBytes += pictureBytes;
}
