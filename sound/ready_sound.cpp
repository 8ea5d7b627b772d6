// SPDX-License-Identifier: GPL-3.0-or-later
#include "ready_sound.h"

#include "sound/loudness.h"
#include "sound/ogg_file.h"

#include <algorithm>

namespace {

constexpr double fadeOutSeconds = 0.05;
// Vorbis brings out peaks a little above those of the samples it was given: aim this far under
// the ceiling at first, and lower by what the encoded file still exceeds
constexpr double encoderMarginDb = 0.3;
constexpr int encodingTries = 4;

// the first seconds of the sound, the last of them faded out so that it ends without a click
Pcm shortened(const Pcm &pcm, double seconds)
{
    Pcm cut = pcm;
    const auto frames = std::size_t(seconds * pcm.sampleRate);
    cut.samples.resize(frames * std::size_t(pcm.channels));
    const auto fadeFrames = std::min(frames, std::size_t(fadeOutSeconds * pcm.sampleRate));
    for (std::size_t i = 0; i < fadeFrames; ++i) {
        const float factor = float(i) / float(fadeFrames);
        for (int channel = 0; channel < pcm.channels; ++channel)
            cut.samples[(frames - 1 - i) * std::size_t(pcm.channels) + std::size_t(channel)] *=
                factor;
    }
    return cut;
}

} // namespace

ReadySound prepareSound(const Pcm &pcm)
{
    std::optional<Pcm> ready = normalised(pcm);
    if (!ready)
        return {{}, 0.0, false, ReadySound::Problem::Silent, {}};
    const bool cut = ready->seconds() > longestSoundSeconds;
    if (cut)
        ready = shortened(*ready, longestSoundSeconds);

    const LoudnessTarget target;
    const std::optional<Loudness> measured = measureLoudness(*ready);
    double gainDb = measured ? gainToTargetDb(*measured, target) : 0.0;
    // aim a little under the ceiling where the peaks are what holds the gain back
    if (measured && measured->truePeakDbtp + gainDb > target.truePeakCeilingDbtp - encoderMarginDb)
        gainDb = target.truePeakCeilingDbtp - encoderMarginDb - measured->truePeakDbtp;
    for (int attempt = 0; attempt < encodingTries; ++attempt) {
        const EncodedOgg encoded = encodeOggVorbis(withGainDb(*ready, gainDb));
        if (encoded.bytes.isEmpty())
            return {{}, 0.0, false, ReadySound::Problem::EncoderFails, encoded.problem};
        const std::optional<Pcm> back = decodeWithSndfile(encoded.bytes);
        const std::optional<Loudness> heard = back ? measureLoudness(*back) : std::nullopt;
        if (!heard)
            return {{}, 0.0, false, ReadySound::Problem::EncoderFails, {}};
        const double over = heard->truePeakDbtp - target.truePeakCeilingDbtp;
        if (over <= 0.0)
            return {encoded.bytes, back->seconds(), cut, ReadySound::Problem::None, {}};
        gainDb -= over + 0.1;
    }
    return {{}, 0.0, false, ReadySound::Problem::EncoderFails, {}};
}
