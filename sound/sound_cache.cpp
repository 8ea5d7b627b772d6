// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound_cache.h"

#include <algorithm>

std::size_t bytesOf(const CachedSound &sound)
{
    // a problem costs a few bytes, counted as one so that the bound of entries stays in bytes
    return sound.pcm ? sound.pcm->samples.size() * sizeof(float) : 1;
}

std::optional<CachedSound> SoundCache::find(const QString &file, const FileIdentity &identity)
{
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const Entry &entry) { return entry.file == file; });
    if (found == entries.end() || !(found->identity == identity))
        return std::nullopt;
    entries.splice(entries.begin(), entries, found);
    return found->sound;
}

bool SoundCache::contains(const QString &file, const FileIdentity &identity) const
{
    return std::any_of(entries.cbegin(), entries.cend(), [&](const Entry &entry) {
        return entry.file == file && entry.identity == identity;
    });
}

void SoundCache::insert(const QString &file, const FileIdentity &identity, const CachedSound &sound)
{
    // an older state of the file is of no more use
    if (const auto old = std::find_if(entries.begin(), entries.end(),
                                      [&](const Entry &entry) { return entry.file == file; });
        old != entries.end()) {
        usedBytes -= old->bytes;
        entries.erase(old);
    }
    const std::size_t soundBytes = bytesOf(sound);
    if (soundBytes > byteBound)
        return;
    while (!entries.empty() && !hasRoomFor(soundBytes)) {
        usedBytes -= entries.back().bytes;
        entries.pop_back();
    }
    entries.push_front(Entry{file, identity, sound, soundBytes});
    usedBytes += soundBytes;
}
