// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: any bytes, as a picture file, through the program's own loading code.
#include "platform/picture_decoder.h"
#include "platform/picture_memory.h"

#include "input_file.h"

#include <cstdint>
#include <cstdlib>

// the program's own memory bound, as its first decode sets it
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    limitPictureReaderMemory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = QString::fromStdString(inputFile(data, size));

    const QSize area(400, 600);
    const LoadedPicture loaded = loadPicture(path, area);
    // the two outcomes: the shown corner and no problem, or no picture and a problem
    const bool told = loaded.problem != PictureProblem::None;
    if (loaded.image.isNull()
            ? !told
            : told || loaded.image.width() > area.width() || loaded.image.height() > area.height())
        std::abort();
    return 0;
}
