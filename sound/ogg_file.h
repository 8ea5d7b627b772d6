// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sound/pcm.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The form the folder tool writes sounds in: Ogg Vorbis, through libsndfile.
struct EncodedOgg
{
    QByteArray bytes; // a whole Ogg Vorbis file; empty when it could not be made
    QString problem;  // libsndfile's own words when it could not
};

// The sound as an Ogg Vorbis file, at a quality where speech is clear and small (about 60 kB
// for a two-second word).
EncodedOgg encodeOggVorbis(const Pcm &pcm);

// A sound file in memory, of a format libsndfile reads by its content (WAV, Ogg Vorbis, Opus,
// FLAC, MP3): the tool reads its own files back with it. None when it is none of those.
std::optional<Pcm> decodeWithSndfile(const QByteArray &bytes);
