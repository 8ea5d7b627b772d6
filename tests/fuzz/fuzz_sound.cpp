// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: any bytes, as a sound file, through the program's own decode: GStreamer in
// this process, the stream's bounds, the trim and the loudness the program plays it at.
#include "platform/file_access.h"
#include "sound/sound_decoder.h"

#include "input_file.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = QString::fromStdString(inputFile(data, size));
    const DecodedSound decoded = decodeForPlaying(openRegularFile(path));
    // the two outcomes: samples and no problem, or no samples and a problem
    if (decoded.pcm.has_value() == !decoded.problem.isEmpty())
        std::abort();
    if (!decoded.pcm)
        return 0;
    // in the one form the output plays, within the longest sound, and never over the ceiling
    const Pcm &pcm = *decoded.pcm;
    if (pcm.sampleRate != 48'000 || pcm.channels != 1 || pcm.frames() == 0 ||
        pcm.seconds() > SoundLimits().maxSeconds)
        std::abort();
    for (const float sample : pcm.samples)
        if (!std::isfinite(sample) || std::abs(sample) > 1.0f)
            std::abort();
    return 0;
}
