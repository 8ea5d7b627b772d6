// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: any bytes, as a picture file, through the program's own loading code.
#include "platform/picture_decoder.h"
#include "platform/picture_memory.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// one in-memory file for every input, reached by name as the program reaches its pictures
int memoryFile()
{
    static const int descriptor = memfd_create("picture.jpg", 0);
    return descriptor;
}

} // namespace

// the program's own memory bound, as app/main.cpp sets it
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    limitPictureReaderMemory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const int descriptor = memoryFile();
    if (descriptor < 0 || ftruncate(descriptor, 0) != 0 ||
        pwrite(descriptor, data, size, 0) != static_cast<ssize_t>(size))
        std::abort();
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", descriptor);

    const QSize area(400, 600);
    const LoadedPicture loaded = loadPicture(QString::fromLatin1(path), area);
    // the two outcomes: the shown corner and no problem, or no picture and a problem
    const bool told = loaded.problem != PictureProblem::None;
    if (loaded.image.isNull()
            ? !told
            : told || loaded.image.width() > area.width() || loaded.image.height() > area.height())
        std::abort();
    return 0;
}
