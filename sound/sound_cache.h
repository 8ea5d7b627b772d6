// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/file_access.h"
#include "sound/pcm.h"

#include <QString>

#include <cstddef>
#include <list>
#include <memory>
#include <optional>

// What a sound file gave when it was decoded: its samples, shared with the player without a
// copy, or why it cannot be played.
struct CachedSound
{
    std::shared_ptr<const Pcm> pcm;
    QString problem;
};

// Sounds once decoded, each for the file state it was decoded from, on the picture cache's
// rules: a key whose file is unchanged since plays without a decode; a file that cannot be played
// is kept as such, so that it is not decoded at every key either; the least recently used goes
// first when the bound in bytes is reached.
class SoundCache
{
public:
    // the sample voices, a second or two each at 48 kHz, take about 15 MB
    static constexpr std::size_t defaultMaxBytes = 64 * 1024 * 1024;

    explicit SoundCache(std::size_t maxBytes = defaultMaxBytes) : byteBound(maxBytes) {}

    // What the file gave, if it has not changed since. A hit makes it the most recently used.
    std::optional<CachedSound> find(const QString &file, const FileIdentity &identity);
    bool contains(const QString &file, const FileIdentity &identity) const;
    // Keeps what the file gave in place of what an older state of it gave. A sound larger than
    // the whole bound is not kept.
    void insert(const QString &file, const FileIdentity &identity, const CachedSound &sound);
    // Whether a sound of that many bytes fits without putting any other out.
    bool hasRoomFor(std::size_t bytes) const { return usedBytes + bytes <= byteBound; }

    std::size_t size() const { return entries.size(); }
    std::size_t bytes() const { return usedBytes; }

private:
    struct Entry
    {
        QString file;
        FileIdentity identity;
        CachedSound sound;
        std::size_t bytes = 0;
    };
    using Entries = std::list<Entry>;

    const std::size_t byteBound;
    // the most recently used first; a few dozen entries, so a walk costs less than a hash
    Entries entries;
    std::size_t usedBytes = 0;
};

// The memory a decoded sound takes.
std::size_t bytesOf(const CachedSound &sound);
