// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_cache.h"

#include <algorithm>
#include <ctime>

namespace {

// Keeps decoded pictures in a list ordered by last use, looked up by a linear scan on file and
// area together. An insert judges from the clock whether the file changed too recently for its
// times to tell a further change apart, and marks the entry racy if so. Lookups treat a racy entry
// as a miss, while racyUntilNs reports when a new decode could be trusted. The sum of the entries'
// bytes is kept in step with the list, and both bounds are enforced at insertion.
constexpr std::int64_t nsPerSecond = 1'000'000'000;

std::int64_t nowNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return std::int64_t(now.tv_sec) * nsPerSecond + now.tv_nsec;
}

} // namespace

std::int64_t PictureCache::racyWindowNs(const FileIdentity &identity)
{
    // times in whole seconds come from a file system that keeps no finer ones: vfat's are two
    // seconds apart; finer times still move only at the kernel's tick, 10 ms at the slowest
    const bool wholeSeconds =
        identity.modifiedNs % nsPerSecond == 0 && identity.changedNs % nsPerSecond == 0;
    return wholeSeconds ? 2 * nsPerSecond : 20'000'000;
}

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
    // A racy entry misses even when the identity matches: a second write within the same clock
    // tick can leave the times as they were.
    if (found == entries.end() || !(found->identity == identity) || found->racy)
        return std::nullopt;
    // Splicing relinks the node without copying the picture, and found stays valid for the return.
    entries.splice(entries.begin(), entries, found);
    return found->picture;
}

// Same test as find, but the order of use stays as it is.
bool PictureCache::contains(const QString &file, const FileIdentity &identity,
                            const QSize &area) const
{
    const auto found = entryFor(file, area);
    return found != entries.cend() && found->identity == identity && !found->racy;
}

std::optional<std::int64_t> PictureCache::racyUntilNs(const QString &file, const QSize &area) const
{
    const auto found = entryFor(file, area);
    if (found == entries.cend() || !found->racy)
        return std::nullopt;
    const FileIdentity &identity = found->identity;
    return std::max(identity.modifiedNs, identity.changedNs) + racyWindowNs(identity);
}

std::optional<FileIdentity> PictureCache::heldState(const QString &file, const QSize &area) const
{
    const auto found = entryFor(file, area);
    if (found == entries.cend() || found->racy)
        return std::nullopt;
    return found->identity;
}

bool PictureCache::hasRoomFor(qsizetype pictureBytes) const
{
    return entries.size() < entryBound && usedBytes + pictureBytes <= byteBound;
}

void PictureCache::insert(const QString &file, const FileIdentity &identity, const QSize &area,
                          const LoadedPicture &picture, std::optional<std::int64_t> cachedAtNs)
{
    const std::int64_t lastChange = std::max(identity.modifiedNs, identity.changedNs);
    // With whole-second times, a change at 100 s kept at 101.5 s is racy, as 1.5 s is under 2 s;
    // from 102 s on it is not. A change time ahead of the clock gives a negative difference, so it
    // is racy too.
    const bool racy = cachedAtNs.value_or(nowNs()) - lastChange < racyWindowNs(identity);
    // an older state of the file is of no more use
    if (const auto old = entryFor(file, area); old != entries.end()) {
        // Taken out before the size check, so the old state goes even when the new picture is too
        // large to keep.
        usedBytes -= old->bytes;
        entries.erase(old);
    }
    const qsizetype pictureBytes = picture.image.sizeInBytes();
    if (entryBound == 0 || pictureBytes > byteBound)
        return;
    // Ends at the latest with an empty list, since the check above ensured that the picture fits
    // alone.
    while (!entries.empty() && !hasRoomFor(pictureBytes)) {
        usedBytes -= entries.back().bytes;
        entries.pop_back();
    }
    entries.push_front(Entry{file, area, identity, picture, pictureBytes, racy});
    usedBytes += pictureBytes;
}
