// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: any bytes, as a source photo, through bigletters-slike make's own path:
// the bounded reader (libjpeg at a reduced scale, libheif, Qt's readers turning it upright),
// the fill of the area and the JPEG written, for the program's area and a scaled screen's.
#include "slike/picture_maker.h"
#include "slike/source_picture.h"

#include "input_file.h"

#include <QSize>

#include <cstdint>
#include <cstdlib>

namespace {

void makeFor(const QString &path, const QSize &area)
{
    const SourcePicture source = readSourcePicture(path, area);
    // a picture and no problem, or no picture and the problem
    if (source.image.isNull() != (source.problem != PictureProblem::None))
        std::abort();
    if (source.image.isNull())
        return;
    const QImage filled = fillArea(source.image, area);
    if (filled.size() != area || asJpegFile(filled).isEmpty())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = QString::fromStdString(inputFile(data, size));
    for (const QSize area : {QSize(400, 600), QSize(500, 750)})
        makeFor(path, area);
    return 0;
}
