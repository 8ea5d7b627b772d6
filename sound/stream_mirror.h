// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// What a playback stream holds, as its writer wrote it: the latest of its samples, by their
// position in the stream, so that a cut can fade out exactly the samples the server will play.
class StreamMirror
{
public:
    // keep: how many of the latest samples are kept
    explicit StreamMirror(std::size_t keep);

    // where the samples written end: the next relative write's position
    std::int64_t end() const { return end_; }
    // the earliest position kept
    std::int64_t start() const { return end_ - std::int64_t(samples.size()); }
    // the sample at that position; silence where none is kept
    float at(std::int64_t position) const;
    // samples written at that position (start() to end()): what followed them is gone
    void write(std::int64_t position, std::span<const float> written);
    // a stream made anew, empty
    void reset();

private:
    std::size_t keep;
    std::vector<float> samples; // the kept ones, ending at end_
    std::int64_t end_ = 0;
};

// How a new sound replaces what a stream holds: from position at on, the samples to write there.
struct Cut
{
    std::int64_t at = 0;
    std::vector<float> samples;
    std::size_t soundUsed = 0; // how many of the new sound's samples samples holds
};

// Plans the cut at position from (clamped to what is kept): what the stream would play from
// there (what it holds, then unwritten, the rest of the old sound) is faded out over
// fadeSamples, and the new sound follows at once, over all that the stream held beyond it.
// Nothing is faded where nothing would play.
Cut planCut(const StreamMirror &stream, std::span<const float> unwritten, std::int64_t from,
            std::size_t fadeSamples, std::span<const float> sound);
