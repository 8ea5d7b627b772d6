// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "key_files/file_state_cache.h"
#include "platform/file_access.h"
#include "sound/pcm.h"

#include <QString>

#include <cstddef>
#include <memory>

// What a sound file gave when it was decoded: its samples, shared with the player without a
// copy, or why it cannot be played.
struct CachedSound
{
    std::shared_ptr<const Pcm> pcm;
    QString problem;
};

// The memory a decoded sound takes.
std::size_t bytesOf(const CachedSound &sound);

// Sounds once decoded, each for the file state it was decoded from, on the rules of every file's
// cache (key_files/file_state_cache.h), the pictures' too: unchanged files hit, a file that cannot
// be played is kept as such, the least recently used goes first when the bound in bytes is
// reached, and an entry kept within its file system's clock tick of the file's last change is
// racy, not trusted at the next key.
class SoundCache : public FileStateCache<QString, CachedSound>
{
public:
    // the sample voices, a second or two each at 48 kHz, take about 15 MB
    static constexpr std::size_t defaultMaxBytes = 64 * 1024 * 1024;

    explicit SoundCache(std::size_t maxBytes = defaultMaxBytes) : FileStateCache(maxBytes) {}

    using FileStateCache::insert;
    // Keeps what the file gave, counted at the memory it takes.
    void insert(const QString &file, const FileIdentity &identity, const CachedSound &sound)
    {
        FileStateCache::insert(file, identity, sound, bytesOf(sound));
    }
};
