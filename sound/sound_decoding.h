// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "key_files/decode_scheduler.h"
#include "platform/file_access.h"
#include "sound/sound_cache.h"

#include <QString>

#include <functional>
#include <memory>
#include <stop_token>

// One sound file to decode, in the state it was opened in.
struct SoundRequest
{
    QString file;
    FileIdentity identity;

    friend bool operator==(const SoundRequest &, const SoundRequest &) = default;
};

using SoundOutcome = DecodeOutcome<SoundRequest, CachedSound>;
using SoundDecodes = DecodeScheduler<SoundRequest, CachedSound>;

// Decodes an open sound file as the program plays it; a decode asked to stop ends within a few
// milliseconds, with a problem.
using SoundDecodeFunction = std::function<CachedSound(FileHandle file, std::stop_token stop)>;

// The sound as the program plays it (decodeForPlaying): without its digital silence, and at the
// folder tool's target loudness, its true peaks under the tool's ceiling.
CachedSound decodeSafely(FileHandle file, std::stop_token stop = {});

// What the decode lanes need of sounds: the decode function, decodeSafely in the program. Every
// sound is decoded ahead, and every decode stops when asked.
std::shared_ptr<const FileDecoder<SoundRequest, CachedSound>>
soundDecoder(SoundDecodeFunction decode = decodeSafely);
