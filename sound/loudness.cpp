// SPDX-License-Identifier: GPL-3.0-or-later
#include "loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// Measures a sound's loudness and true peak with libebur128, cuts its silent ends and scales its
// samples to a target. Both complete paths, normalised and asPlayed, trim first, measure what is
// left and then apply one gain to the whole sound. They differ in the silence rule, in the cap on
// raising and in what an all-silent sound yields. Nothing is shared between calls, and inputs are
// left unchanged. Levels are in decibels, with minus infinity standing for silence.
constexpr double minusInfinity = -std::numeric_limits<double>::infinity();
constexpr double measuringBlockSeconds = 0.4;

struct MeterDeleter
{
    void operator()(ebur128_state *state) const { ebur128_destroy(&state); }
};
using Meter = std::unique_ptr<ebur128_state, MeterDeleter>;

double decibels(double linear)
{
    return linear > 0.0 ? 20.0 * std::log10(linear) : minusInfinity;
}

double linear(double decibel)
{
    return std::pow(10.0, decibel / 20.0);
}

// The channel count is tested before the modulo, which would otherwise divide by zero. A sound
// without samples passes, so callers handle zero frames themselves.
bool isSound(const Pcm &pcm)
{
    return pcm.sampleRate > 0 && pcm.channels > 0 &&
           pcm.samples.size() % std::size_t(pcm.channels) == 0;
}

// the mean square of the samples of frames [first, first + count), of every channel
double meanSquare(const Pcm &pcm, std::size_t first, std::size_t count)
{
    const auto begin = pcm.samples.begin() + std::ptrdiff_t(first * pcm.channels);
    const auto end = begin + std::ptrdiff_t(count * pcm.channels);
    double sum = 0.0;
    for (auto sample = begin; sample != end; ++sample)
        sum += double(*sample) * double(*sample);
    return count > 0 ? sum / double(count * pcm.channels) : 0.0;
}

} // namespace

bool Loudness::silent() const
{
    return !std::isfinite(integratedLufs) || !std::isfinite(truePeakDbtp);
}

std::optional<Loudness> measureLoudness(const Pcm &pcm)
{
    if (!isSound(pcm))
        return std::nullopt;
    const Meter meter(ebur128_init(unsigned(pcm.channels),
                                   static_cast<unsigned long>(pcm.sampleRate),
                                   EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK));
    if (!meter)
        return std::nullopt;
    if (ebur128_add_frames_float(meter.get(), pcm.samples.data(), pcm.frames()) != EBUR128_SUCCESS)
        return std::nullopt;
    const auto blockFrames = std::size_t(std::ceil(measuringBlockSeconds * pcm.sampleRate));
    // Gated loudness needs at least one full block, or the result is minus infinity. At 48000 Hz a
    // block is 19200 frames, so a sound of 4800 gets 14400 frames of zeros.
    if (pcm.frames() < blockFrames) {
        const std::vector<float> rest((blockFrames - pcm.frames()) * pcm.channels, 0.0f);
        if (ebur128_add_frames_float(meter.get(), rest.data(), blockFrames - pcm.frames()) !=
            EBUR128_SUCCESS)
            return std::nullopt;
    }

    Loudness loudness;
    if (ebur128_loudness_global(meter.get(), &loudness.integratedLufs) != EBUR128_SUCCESS)
        return std::nullopt;
    double highest = 0.0;
    for (int channel = 0; channel < pcm.channels; ++channel) {
        double peak = 0.0;
        if (ebur128_true_peak(meter.get(), unsigned(channel), &peak) != EBUR128_SUCCESS)
            return std::nullopt;
        highest = std::max(highest, peak);
    }
    loudness.truePeakDbtp = decibels(highest);
    // A very quiet sound can fall under the loudness gate and still have a finite peak; both
    // values then become minus infinity.
    if (loudness.silent())
        loudness = {minusInfinity, minusInfinity};
    return loudness;
}

double gainToTargetDb(const Loudness &loudness, const LoudnessTarget &target)
{
    if (loudness.silent())
        return 0.0;
    const double towardsTarget = target.integratedLufs - loudness.integratedLufs;
    const double underCeiling = target.truePeakCeilingDbtp - loudness.truePeakDbtp;
    // The smaller gain wins: at -30 LUFS with a -5 dBTP peak, the default target asks for +7 dB
    // but the ceiling allows +4, so +4 is returned.
    return std::min(towardsTarget, underCeiling);
}

double playingGainDb(const Loudness &loudness, const LoudnessTarget &target)
{
    return std::min(maxPlayingRaiseDb, gainToTargetDb(loudness, target));
}

Pcm withGainDb(const Pcm &pcm, double gainDb)
{
    Pcm louder = pcm;
    const auto factor = float(linear(gainDb));
    for (float &sample : louder.samples)
        sample *= factor;
    return louder;
}

Pcm trimSilence(const Pcm &pcm, const SilenceRule &rule)
{
    Pcm trimmed{pcm.sampleRate, pcm.channels, {}};
    if (!isSound(pcm) || pcm.frames() == 0)
        return trimmed;
    // At least one frame, since a low rate can round the window down to 0 and the next line
    // divides by it.
    const auto window = std::max<std::size_t>(1, std::size_t(rule.windowSeconds * pcm.sampleRate));
    const std::size_t windows = (pcm.frames() + window - 1) / window;
    std::vector<double> levels(windows);
    for (std::size_t index = 0; index < windows; ++index) {
        const std::size_t first = index * window;
        levels[index] = meanSquare(pcm, first, std::min(window, pcm.frames() - first));
    }
    const double loudest = *std::max_element(levels.begin(), levels.end());
    if (loudest <= 0.0)
        return trimmed;
    // mean squares, so decibels over ten
    const double threshold = std::max(std::pow(10.0, rule.thresholdDbfs / 10.0),
                                      loudest * std::pow(10.0, -rule.belowLoudestDb / 10.0));
    // The higher limit decides: with the default rule, a loudest window at -5 dBFS puts it at -45,
    // not -50. An infinite belowLoudestDb makes the relative limit 0, leaving only the absolute
    // one.
    const auto heard = [threshold](double level) {
        return level >= threshold;
    };
    const auto firstHeard =
        std::size_t(std::find_if(levels.begin(), levels.end(), heard) - levels.begin());
    if (firstHeard == windows)
        return trimmed;
    // Counts the quiet windows from the end: 3 of 100 give index 96. A heard window is known to
    // exist here, so the subtraction cannot wrap.
    const auto lastHeard =
        windows - 1 -
        std::size_t(std::find_if(levels.rbegin(), levels.rend(), heard) - levels.rbegin());

    const auto before = std::size_t(rule.keepBeforeSeconds * pcm.sampleRate);
    const auto after = std::size_t(rule.keepAfterSeconds * pcm.sampleRate);
    // Compared before subtracting because the values are unsigned. With 480-frame windows and 2400
    // kept, first window 10 starts at 2400 and window 3 at 0.
    const std::size_t start = firstHeard * window > before ? firstHeard * window - before : 0;
    const std::size_t end = std::min(pcm.frames(), (lastHeard + 1) * window + after);
    trimmed.samples.assign(pcm.samples.begin() + std::ptrdiff_t(start * pcm.channels),
                           pcm.samples.begin() + std::ptrdiff_t(end * pcm.channels));
    return trimmed;
}

std::optional<Pcm> normalised(const Pcm &pcm, const LoudnessTarget &target)
{
    const Pcm trimmed = trimSilence(pcm);
    const std::optional<Loudness> loudness = measureLoudness(trimmed);
    if (!loudness || loudness->silent() || trimmed.frames() == 0)
        return std::nullopt;
    return withGainDb(trimmed, gainToTargetDb(*loudness, target));
}

std::optional<Pcm> asPlayed(const Pcm &pcm, const LoudnessTarget &target)
{
    Pcm trimmed = trimSilence(pcm, digitalSilence);
    // Trimming also returns nothing for a malformed Pcm; measuring the original tells that case,
    // which gives none, from real silence.
    if (trimmed.frames() == 0)
        return measureLoudness(pcm) ? std::optional(pcm) : std::nullopt;
    const std::optional<Loudness> loudness = measureLoudness(trimmed);
    if (!loudness)
        return std::nullopt;
    const double gain = playingGainDb(*loudness, target);
    // a sound the folder tool made is at the target already: no copy for a hundredth of a dB
    if (std::abs(gain) < 0.01)
        return trimmed;
    return withGainDb(trimmed, gain);
}
