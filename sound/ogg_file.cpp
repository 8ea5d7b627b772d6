// SPDX-License-Identifier: GPL-3.0-or-later
#include "ogg_file.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Turns float samples into an Ogg Vorbis file in memory, and a sound file in memory back into
// samples. Both directions give libsndfile a MemoryFile and the callbacks below, which share its
// bytes and position. Encoding starts from an empty buffer that the writes grow, and takes the
// result only after the handle is closed. Decoding starts from the given bytes and gathers blocks
// until none come.
constexpr double vorbisQuality = 0.4; // libsndfile's 0 (smallest) to 1 (best)

// A file in memory for libsndfile's virtual I/O: it reads, seeks and grows like a file.
struct MemoryFile
{
    QByteArray bytes;
    sf_count_t position = 0;
};

sf_count_t length(void *file)
{
    return static_cast<MemoryFile *>(file)->bytes.size();
}

sf_count_t seek(sf_count_t offset, int whence, void *data)
{
    auto *file = static_cast<MemoryFile *>(data);
    const sf_count_t base = whence == SEEK_CUR   ? file->position
                            : whence == SEEK_END ? file->bytes.size()
                                                 : 0;
    // Held at 0 below but not at the end: in 100 bytes, -30 from SEEK_END gives 70, while 150 from
    // the start stays 150.
    file->position = std::max<sf_count_t>(0, base + offset);
    return file->position;
}

sf_count_t read(void *target, sf_count_t count, void *data)
{
    auto *file = static_cast<MemoryFile *>(data);
    // Negative past the end, hence the 0: a read there takes nothing. At 90 of 100 bytes, a
    // request for 20 takes 10.
    const sf_count_t available = std::max<sf_count_t>(0, file->bytes.size() - file->position);
    const sf_count_t taken = std::min(count, available);
    std::memcpy(target, file->bytes.constData() + file->position, std::size_t(taken));
    file->position += taken;
    return taken;
}

sf_count_t write(const void *source, sf_count_t count, void *data)
{
    auto *file = static_cast<MemoryFile *>(data);
    if (file->position + count > file->bytes.size())
        file->bytes.resize(qsizetype(file->position + count));
    std::memcpy(file->bytes.data() + file->position, source, std::size_t(count));
    file->position += count;
    return count;
}

sf_count_t tell(void *data)
{
    return static_cast<MemoryFile *>(data)->position;
}

SF_VIRTUAL_IO memoryIo()
{
    return SF_VIRTUAL_IO{length, seek, read, write, tell};
}

struct SndfileCloser
{
    void operator()(SNDFILE *file) const { sf_close(file); }
};
using Sndfile = std::unique_ptr<SNDFILE, SndfileCloser>;

} // namespace

EncodedOgg encodeOggVorbis(const Pcm &pcm)
{
    if (pcm.sampleRate <= 0 || pcm.channels <= 0 || pcm.frames() == 0)
        return {{}, QStringLiteral("no sound to write")};
    // Declared outside the block below, since closing the handle still writes into it.
    MemoryFile file;
    SF_VIRTUAL_IO io = memoryIo();
    SF_INFO info = {};
    info.samplerate = pcm.sampleRate;
    info.channels = pcm.channels;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    {
        const Sndfile sound(sf_open_virtual(&io, SFM_WRITE, &info, &file));
        // There is no handle to ask after a failed open; null gets the error of the open itself.
        if (!sound)
            return {{}, QString::fromUtf8(sf_strerror(nullptr))};
        double quality = vorbisQuality;
        // Must come before the first samples are written, or it has no effect.
        sf_command(sound.get(), SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
        const auto frames = sf_count_t(pcm.frames());
        if (sf_writef_float(sound.get(), pcm.samples.data(), frames) != frames)
            return {{}, QString::fromUtf8(sf_strerror(sound.get()))};
    } // closing the file writes its last page
    return {file.bytes, {}};
}

std::optional<Pcm> decodeWithSndfile(const QByteArray &bytes)
{
    MemoryFile file{bytes, 0};
    SF_VIRTUAL_IO io = memoryIo();
    // Zeroed because libsndfile wants format 0 when reading, and fills in the rest itself.
    SF_INFO info = {};
    const Sndfile sound(sf_open_virtual(&io, SFM_READ, &info, &file));
    if (!sound || info.channels <= 0 || info.samplerate <= 0)
        return std::nullopt;
    Pcm pcm{info.samplerate, info.channels, {}};
    std::vector<float> block(4096 * std::size_t(info.channels));
    for (;;) {
        const sf_count_t got = sf_readf_float(sound.get(), block.data(), 4096);
        if (got <= 0)
            break;
        // Frames become samples here: 1000 stereo frames append 2000 floats.
        pcm.samples.insert(pcm.samples.end(), block.begin(),
                           block.begin() + std::ptrdiff_t(got * info.channels));
    }
    // The loop ends alike at the end and on an error; this keeps a partly decoded sound from
    // passing as whole.
    if (sf_error(sound.get()) != SF_ERR_NO_ERROR)
        return std::nullopt;
    return pcm;
}
