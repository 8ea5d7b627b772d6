// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/file_access.h"
#include "sound/pcm.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <stop_token>

// What a decode may cost at most, so that a hostile or broken file can neither freeze the caller
// nor take its memory: the file is read whole, so its size is bounded before any read, and the
// decode stops at the first sample past the longest sound and at a deadline.
struct SoundLimits
{
    std::int64_t maxFileBytes = 32 * 1024 * 1024;
    double maxSeconds = 30.0;
    int maxDecodeMilliseconds = 10'000;
    // once asked to stop, the decode ends within a few milliseconds, as a problem: for a later
    // key, or a program that is ending
    std::stop_token stop{};
};

// The form decoded samples come in: floats, at this rate and with this many channels, whatever
// the file holds, so that every sound plays through one output without a conversion.
struct SoundFormat
{
    int sampleRate = 48'000;
    int channels = 1;
};

// A decode's result: the samples, or why there are none, in words for the user (Slovenian).
struct DecodedSound
{
    std::optional<Pcm> pcm;
    QString problem;
};

// Decodes a sound file of any format the system's decoders know, told by its content (WAV, Ogg
// Vorbis, Opus, MP3, AAC/M4A through GStreamer), never by its name. Blocks the calling thread
// until done, so the program calls it on a worker; needs no event loop and no QCoreApplication,
// and any number may run at once on different threads.
DecodedSound decodeSound(FileHandle file, const SoundFormat &format = {},
                         const SoundLimits &limits = {});
// The same for the file at path; a path that names no regular file is a problem too.
DecodedSound decodeSound(const QString &path, const SoundFormat &format = {},
                         const SoundLimits &limits = {});
