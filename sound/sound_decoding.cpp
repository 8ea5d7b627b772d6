// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound_decoding.h"

#include "sound/sound_decoder.h"

#include <utility>

// Fits the blocking decoder to the cache and the decode lanes: decodeSafely turns a decode into
// shared, read-only samples or a problem, and soundDecoder wraps such a function so that a decode
// that fails after a stop was asked for gives no result.
CachedSound decodeSafely(FileHandle file, std::stop_token stop)
{
    DecodedSound decoded = decodeForPlaying(std::move(file), std::move(stop));
    if (!decoded.pcm)
        return {nullptr, decoded.problem};
    return {std::make_shared<const Pcm>(std::move(*decoded.pcm)), {}};
}

std::shared_ptr<const FileDecoder<SoundRequest, CachedSound>>
soundDecoder(SoundDecodeFunction decode)
{
    FileDecoder<SoundRequest, CachedSound> decoder;
    decoder.decode = [decode = std::move(decode)](const SoundRequest &, FileHandle file,
                                                  std::stop_token stop) {
        // The token is copied, not moved, because it is asked again below.
        CachedSound sound = decode(std::move(file), stop);
        // a decode stopped halfway tells nothing of the file: its problem is not kept
        if (!sound.pcm && stop.stop_requested())
            return std::optional<CachedSound>();
        // Samples completed despite a late stop are still returned, as is a problem met without
        // one.
        return std::optional<CachedSound>(std::move(sound));
    };
    return std::make_shared<const FileDecoder<SoundRequest, CachedSound>>(std::move(decoder));
}
