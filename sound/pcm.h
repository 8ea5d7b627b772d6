// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

// Decoded sound as the program plays it and the folder tool measures it: interleaved samples of
// every channel, as floats from -1 to 1.
struct Pcm
{
    int sampleRate = 0; // frames per second
    int channels = 0;
    std::vector<float> samples; // frame after frame, each with one sample per channel

    std::size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
    double seconds() const { return sampleRate > 0 ? double(frames()) / sampleRate : 0.0; }
};
