// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/file_access.h"
#include "platform/picture_decoder.h"

#include <QSize>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>

// Pictures once decoded, each for the file state it was decoded from: a key whose file is
// unchanged since gets its picture without a decode. What a file gave is kept whether it was a
// picture or a problem, so that a damaged file is not decoded again at every key either. The
// least recently used entry goes first when a bound is reached.
//
// A file's times are only as fine as its file system's clock: whole seconds on ext4 with small
// inodes, two on vfat, a kernel tick elsewhere. A file rewritten within that tick of the moment
// its picture was kept may look unchanged, so, as git does for its index, such an entry is
// "racy": it is not trusted at the next key, which decodes the file again.
class PictureCache
{
public:
    // 32 corners of 400 x 600 at 4 bytes a pixel: a folder of a few dozen pictures, 30 MB
    static constexpr std::size_t defaultMaxEntries = 32;
    static constexpr qsizetype defaultMaxBytes = 32 * 400 * 600 * 4;

    explicit PictureCache(std::size_t maxEntries = defaultMaxEntries,
                          qsizetype maxBytes = defaultMaxBytes);

    // What the file gave when it was last decoded for this area, if it has not changed since.
    // A hit makes the entry the most recently used.
    std::optional<LoadedPicture> find(const QString &file, const FileIdentity &identity,
                                      const QSize &area);
    bool contains(const QString &file, const FileIdentity &identity, const QSize &area) const;
    // The state of the file whose picture for this area is kept, if any.
    std::optional<FileIdentity> heldState(const QString &file, const QSize &area) const;
    // For an entry kept too close to its file's last change to be trusted: the moment, in
    // nanoseconds on the real-time clock, from which a decode of the file would be.
    std::optional<std::int64_t> racyUntilNs(const QString &file, const QSize &area) const;
    // Keeps what the file gave, in place of what an older state of it gave. A picture larger
    // than the whole bound is not kept. cachedAtNs is the moment, on the system's real-time
    // clock, in nanoseconds since the epoch; the clock's now unless told.
    void insert(const QString &file, const FileIdentity &identity, const QSize &area,
                const LoadedPicture &picture, std::optional<std::int64_t> cachedAtNs = {});
    // How close to the moment it is kept a file's last change makes its entry racy.
    static std::int64_t racyWindowNs(const FileIdentity &identity);
    // Whether one more picture of the given size fits without putting any other out.
    bool hasRoomFor(qsizetype bytes) const;

    std::size_t size() const { return entries.size(); }
    qsizetype bytes() const { return usedBytes; }

private:
    struct Entry
    {
        QString file;
        QSize area;
        FileIdentity identity;
        LoadedPicture picture;
        qsizetype bytes = 0;
        bool racy = false; // changed too close to the moment it was kept to be trusted
    };
    using Entries = std::list<Entry>;
    Entries::iterator entryFor(const QString &file, const QSize &area);
    Entries::const_iterator entryFor(const QString &file, const QSize &area) const;

    const std::size_t entryBound;
    const qsizetype byteBound;
    // the most recently used first; a few dozen entries, so a walk costs less than a hash
    Entries entries;
    qsizetype usedBytes = 0;
};
