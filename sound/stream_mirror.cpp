// SPDX-License-Identifier: GPL-3.0-or-later
#include "stream_mirror.h"

#include <algorithm>
#include <cmath>
#include <numbers>

StreamMirror::StreamMirror(std::size_t keepSamples) : keep(keepSamples) {}

float StreamMirror::at(std::int64_t position) const
{
    if (position < start() || position >= end_)
        return 0.0F;
    return samples[std::size_t(position - start())];
}

void StreamMirror::write(std::int64_t position, std::span<const float> written)
{
    position = std::clamp(position, start(), end_);
    samples.resize(std::size_t(position - start()));
    samples.insert(samples.end(), written.begin(), written.end());
    end_ = position + std::int64_t(written.size());
    // trimmed in halves, so that a long sound costs no copy at each write
    if (samples.size() > 2 * keep)
        samples.erase(samples.begin(), samples.end() - std::ptrdiff_t(keep));
}

void StreamMirror::reset()
{
    samples.clear();
    end_ = 0;
}

Cut planCut(const StreamMirror &stream, std::span<const float> unwritten, std::int64_t from,
            std::size_t fadeSamples, std::span<const float> sound)
{
    Cut cut;
    cut.at = std::clamp(from, stream.start(), stream.end());
    const std::size_t held = std::size_t(stream.end() - cut.at);
    const std::size_t fade = std::min(fadeSamples, held + unwritten.size());
    const auto wouldPlay = [&](std::size_t i) {
        return i < held ? stream.at(cut.at + std::int64_t(i)) : unwritten[i - held];
    };
    // a raised cosine from one to zero: its steps are smaller than any of a sound's own
    for (std::size_t i = 0; i < fade; ++i) {
        const double phase = std::numbers::pi * double(i + 1) / double(fade + 1);
        cut.samples.push_back(float(wouldPlay(i) * 0.5 * (1.0 + std::cos(phase))));
    }
    // the new sound over the rest of what was held, or silence where it is shorter
    const std::size_t over = held > fade ? held - fade : 0;
    cut.soundUsed = std::min(over, sound.size());
    cut.samples.insert(cut.samples.end(), sound.begin(),
                       sound.begin() + std::ptrdiff_t(cut.soundUsed));
    cut.samples.resize(fade + std::max(over, cut.soundUsed), 0.0F);
    return cut;
}
