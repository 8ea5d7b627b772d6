// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sound/pcm.h"

#include <limits>
#include <optional>

// The loudness every sound of the folder is made to, and that the program never plays above:
// EBU R128's broadcast level, with room under full scale for the peaks between samples that a
// lossy encoder and a sound card's filters bring out.
struct LoudnessTarget
{
    double integratedLufs = -23.0;
    double truePeakCeilingDbtp = -1.0;
};

// A sound as EBU R128 measures it (through libebur128).
struct Loudness
{
    double integratedLufs = 0.0; // gated integrated loudness; -infinity for silence
    double truePeakDbtp = 0.0;   // the highest true peak of any channel; -infinity for silence

    bool silent() const;
};

// Measures the whole sound. A sound shorter than one 400 ms measuring block is measured as if
// silence filled the rest of the block, so a short "a" has a loudness too. None when the Pcm
// is not a sound (no rate or no channels) or the library cannot measure it.
std::optional<Loudness> measureLoudness(const Pcm &pcm);

// The gain, in dB, that brings a sound of this loudness to the target's integrated loudness,
// lowered where that would put the true peak over the ceiling. 0 for silence.
double gainToTargetDb(const Loudness &loudness, const LoudnessTarget &target = {});

// The most the program raises a sound quieter than the target: enough for a phone's memo, taken
// some 17 dB under it, not so much that a file of near silence becomes a roar of its noise.
inline constexpr double maxPlayingRaiseDb = 20.0;

// The same gain, but never above maxPlayingRaiseDb: what the program plays a sound at, so that
// a loud one is lowered to the target or under the ceiling, and a quiet one raised towards it.
double playingGainDb(const Loudness &loudness, const LoudnessTarget &target = {});

// The sound with every sample multiplied by the gain.
Pcm withGainDb(const Pcm &pcm, double gainDb);

// How trimSilence tells sound from silence, and how much quiet it leaves on each side so that
// the first consonant and the last breath are not cut.
struct SilenceRule
{
    double thresholdDbfs = -50.0; // a window quieter than this is silence...
    double belowLoudestDb = 40.0; // ...and so is one this much quieter than the loudest window
    double keepBeforeSeconds = 0.05;
    double keepAfterSeconds = 0.15;
    double windowSeconds = 0.01;
};

// What the program drops from a sound it decodes: only digital silence, the zeros and the
// encoder's dither a file starts and ends with, judged a millisecond at a time, with 5 ms left
// before the first sound so that its attack is whole. A room's noise stays: the folder tool
// cuts that, by the rule above.
inline constexpr SilenceRule digitalSilence{-60.0, std::numeric_limits<double>::infinity(), 0.005,
                                            0.01, 0.001};

// The sound without its leading and trailing silence. An all-silent sound comes back empty.
Pcm trimSilence(const Pcm &pcm, const SilenceRule &rule = {});

// What the folder tool does to every sound it makes: trimmed, then brought to the target.
// None when the sound is silent or cannot be measured.
std::optional<Pcm> normalised(const Pcm &pcm, const LoudnessTarget &target = {});

// What the program does to every sound it plays: its digital silence dropped, then brought to
// the playing gain. An all-silent sound stays as it is, so that its key still cuts what plays.
// None when the sound cannot be measured.
std::optional<Pcm> asPlayed(const Pcm &pcm, const LoudnessTarget &target = {});
