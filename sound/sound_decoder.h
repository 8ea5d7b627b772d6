// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/file_access.h"
#include "sound/pcm.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <stop_token>

// What a decode may cost at most, so that a hostile or broken file can neither freeze the caller
// nor take its memory: the file is read whole, so its size is bounded before any read; the
// stream the file's decoder makes is judged by its rate and channels before its first sample
// and by its length before each buffer, so that nothing converts a stream that would blow up
// (a 1 Hz file resampled to 48 kHz is 48 000 times its size) nor more than the longest sound;
// and the decode stops at a deadline, the last net.
struct SoundLimits
{
    std::int64_t maxFileBytes = 32 * 1024 * 1024;
    double maxSeconds = 30.0;
    int maxDecodeMilliseconds = 10'000;
    int minSampleRate = 8'000;
    int maxSampleRate = 192'000;
    int maxChannels = 8;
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
// and any number may run at once on different threads. A stop asked for ends the decode within a
// few tens of milliseconds, as a problem: for a later key, or a program that ends.
DecodedSound decodeSound(FileHandle file, const SoundFormat &format = {},
                         const SoundLimits &limits = {}, std::stop_token stop = {});
// The same for the file at path; a path that names no regular file is a problem too.
DecodedSound decodeSound(const QString &path, const SoundFormat &format = {},
                         const SoundLimits &limits = {}, std::stop_token stop = {});

// The sound as the program plays it: decoded within the program's limits, without the digital
// silence before and after it, and brought to the folder tool's loudness: lowered where it is
// louder or its true peaks pass the ceiling, raised by at most 20 dB where it is quieter (a
// phone's memo as it comes plays like one the tool made).
DecodedSound decodeForPlaying(FileHandle file, std::stop_token stop = {});
