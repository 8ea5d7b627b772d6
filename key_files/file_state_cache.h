// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/file_access.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <list>
#include <optional>

// When a kept entry may be trusted for a file's state, on git's rule for its index.
//
// A file's times are only as fine as its file system's clock: whole seconds on ext4 with small
// inodes, two on vfat, a kernel tick elsewhere. A file rewritten within that tick of the moment
// what it gave was kept may look unchanged, so such an entry is "racy": it is not trusted at the
// next key, which decodes the file again.
namespace racyState {

// The system's real-time clock, in nanoseconds since the epoch: the clock file times are on.
std::int64_t nowNs();
// How close to the moment it is kept a file's last change makes its entry racy.
std::int64_t windowNs(const FileIdentity &identity);
// Whether what a file in that state gave, kept at that moment, is racy.
bool isRacy(const FileIdentity &identity, std::int64_t keptAtNs);
// The moment from which a decode of a file in that state would no longer be racy.
std::int64_t trustedFromNs(const FileIdentity &identity);

} // namespace racyState

// What files gave once decoded, each for the file state it was decoded from: a key whose file is
// unchanged since gets it without a decode. What a file gave is kept whether it is of use or a
// problem, so that a damaged file is not decoded again at every key either. The least recently
// used entry goes first when a bound, of entries or of bytes, is reached. Entries are told apart
// by Key (the file, and what it was decoded for); Payload is what the decode gave.
template <typename Key, typename Payload> class FileStateCache
{
public:
    explicit FileStateCache(std::size_t maxBytes,
                            std::size_t maxEntries = std::numeric_limits<std::size_t>::max())
        : entryBound(maxEntries), byteBound(maxBytes)
    {}

    // What the file gave, if it has not changed since and the entry is not racy. A hit makes the
    // entry the most recently used.
    std::optional<Payload> find(const Key &key, const FileIdentity &identity)
    {
        const auto found = entryFor(key);
        if (found == entries.end() || !(found->identity == identity) || found->racy)
            return std::nullopt;
        entries.splice(entries.begin(), entries, found);
        return found->payload;
    }
    bool contains(const Key &key, const FileIdentity &identity) const
    {
        const auto found = entryFor(key);
        return found != entries.cend() && found->identity == identity && !found->racy;
    }
    // The state of the file whose entry is kept and trusted, if any.
    std::optional<FileIdentity> heldState(const Key &key) const
    {
        const auto found = entryFor(key);
        if (found == entries.cend() || found->racy)
            return std::nullopt;
        return found->identity;
    }
    // For an entry kept too close to its file's last change to be trusted: the moment, in
    // nanoseconds on the real-time clock, from which a decode of the file would be.
    std::optional<std::int64_t> racyUntilNs(const Key &key) const
    {
        const auto found = entryFor(key);
        if (found == entries.cend() || !found->racy)
            return std::nullopt;
        return racyState::trustedFromNs(found->identity);
    }
    // Keeps what the file gave, taking that many bytes, in place of what an older state of it
    // gave. What is larger than the whole bound is not kept. keptAtNs is the moment, on the
    // system's real-time clock, in nanoseconds since the epoch; the clock's now unless told.
    void insert(const Key &key, const FileIdentity &identity, const Payload &payload,
                std::size_t bytes, std::optional<std::int64_t> keptAtNs = {})
    {
        const bool racy = racyState::isRacy(identity, keptAtNs.value_or(racyState::nowNs()));
        // an older state of the file is of no more use
        if (const auto old = entryFor(key); old != entries.end()) {
            usedBytes -= old->bytes;
            entries.erase(old);
        }
        if (entryBound == 0 || bytes > byteBound)
            return;
        while (!entries.empty() && !hasRoomFor(bytes)) {
            usedBytes -= entries.back().bytes;
            entries.pop_back();
        }
        entries.push_front(Entry{key, identity, payload, bytes, racy});
        usedBytes += bytes;
    }
    // Whether one more entry of that many bytes fits without putting any other out.
    bool hasRoomFor(std::size_t bytes) const
    {
        return entries.size() < entryBound && usedBytes + bytes <= byteBound;
    }

    std::size_t size() const { return entries.size(); }
    std::size_t bytes() const { return usedBytes; }

private:
    struct Entry
    {
        Key key;
        FileIdentity identity;
        Payload payload;
        std::size_t bytes = 0;
        bool racy = false; // changed too close to the moment it was kept to be trusted
    };
    using Entries = std::list<Entry>;
    typename Entries::iterator entryFor(const Key &key)
    {
        return std::find_if(entries.begin(), entries.end(),
                            [&](const Entry &entry) { return entry.key == key; });
    }
    typename Entries::const_iterator entryFor(const Key &key) const
    {
        return std::find_if(entries.cbegin(), entries.cend(),
                            [&](const Entry &entry) { return entry.key == key; });
    }

    const std::size_t entryBound;
    const std::size_t byteBound;
    // the most recently used first; a few dozen entries, so a walk costs less than a hash
    Entries entries;
    std::size_t usedBytes = 0;
};
