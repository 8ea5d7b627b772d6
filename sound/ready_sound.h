// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sound/pcm.h"

#include <QByteArray>
#include <QString>

// The longest sound the folder tool writes: a key's sound is cut short by the next key anyway, and
// a long one is most likely a recording left running.
inline constexpr double longestSoundSeconds = 6.0;

// A sound ready for the folder: trimmed, at most longestSoundSeconds (faded out where cut),
// brought to -23 LUFS under a -1 dBTP ceiling as measured on the encoded file itself, as Ogg
// Vorbis.
struct ReadySound
{
    QByteArray ogg;
    double seconds = 0.0;
    bool shortened = false;
    enum class Problem
    {
        None,
        Silent,       // no voice in it
        EncoderFails, // libsndfile could not write it, or its peaks would not come down
    };
    Problem problem = Problem::None;
    QString detail; // the encoder's own words
};
ReadySound prepareSound(const Pcm &pcm);
