// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound_cache.h"

std::size_t bytesOf(const CachedSound &sound)
{
    // a problem costs a few bytes, counted as one so that the bound of entries stays in bytes
    return sound.pcm ? sound.pcm->samples.size() * sizeof(float) : 1;
}
