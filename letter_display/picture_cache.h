// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "key_files/file_state_cache.h"
#include "platform/file_access.h"
#include "platform/picture_decoder.h"

#include <QSize>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

// Pictures once decoded, each for the file state it was decoded from and the area it is shown in,
// on the rules of every file's cache (key_files/file_state_cache.h): unchanged files hit, problems
// are kept too, the least recently used goes first, and an entry kept within its file system's
// clock tick of the file's last change is racy, not trusted at the next key.
class PictureCache
{
public:
    // 32 corners of 400 x 600 at 4 bytes a pixel: a folder of a few dozen pictures, 30 MB
    static constexpr std::size_t defaultMaxEntries = 32;
    static constexpr qsizetype defaultMaxBytes = 32 * 400 * 600 * 4;

    explicit PictureCache(std::size_t maxEntries = defaultMaxEntries,
                          qsizetype maxBytes = defaultMaxBytes)
        : entries(std::size_t(maxBytes), maxEntries)
    {}

    // What the file gave when it was last decoded for this area, if it has not changed since.
    // A hit makes the entry the most recently used.
    std::optional<LoadedPicture> find(const QString &file, const FileIdentity &identity,
                                      const QSize &area)
    {
        return entries.find({file, area}, identity);
    }
    bool contains(const QString &file, const FileIdentity &identity, const QSize &area) const
    {
        return entries.contains({file, area}, identity);
    }
    // The state of the file whose picture for this area is kept, if any.
    std::optional<FileIdentity> heldState(const QString &file, const QSize &area) const
    {
        return entries.heldState({file, area});
    }
    // For an entry kept too close to its file's last change to be trusted: the moment, in
    // nanoseconds on the real-time clock, from which a decode of the file would be.
    std::optional<std::int64_t> racyUntilNs(const QString &file, const QSize &area) const
    {
        return entries.racyUntilNs({file, area});
    }
    // Keeps what the file gave, in place of what an older state of it gave. A picture larger
    // than the whole bound is not kept. cachedAtNs is the moment, on the system's real-time
    // clock, in nanoseconds since the epoch; the clock's now unless told.
    void insert(const QString &file, const FileIdentity &identity, const QSize &area,
                const LoadedPicture &picture, std::optional<std::int64_t> cachedAtNs = {})
    {
        entries.insert({file, area}, identity, picture, std::size_t(picture.image.sizeInBytes()),
                       cachedAtNs);
    }
    // How close to the moment it is kept a file's last change makes its entry racy.
    static std::int64_t racyWindowNs(const FileIdentity &identity)
    {
        return racyState::windowNs(identity);
    }
    // Whether one more picture of the given size fits without putting any other out.
    bool hasRoomFor(qsizetype bytes) const { return entries.hasRoomFor(std::size_t(bytes)); }

    std::size_t size() const { return entries.size(); }
    qsizetype bytes() const { return qsizetype(entries.bytes()); }

private:
    struct Key
    {
        QString file;
        QSize area;
        friend bool operator==(const Key &, const Key &) = default;
    };
    FileStateCache<Key, LoadedPicture> entries;
};
