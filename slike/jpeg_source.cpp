// SPDX-License-Identifier: GPL-3.0-or-later
#include "jpeg_source.h"

#include "platform/exif_orientation.h"
#include "platform/jpeg_parts.h"

#include <csetjmp>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

namespace {

using jpeg_parts::cmykToRgb;
using jpeg_parts::ErrorExit;
using jpeg_parts::orientationOf;
using jpeg_parts::rgb32ColourSpace;

// everything libjpeg's error exit must leave intact, in the caller's frame
struct Reading
{
    jpeg_decompress_struct cinfo{};
    ErrorExit errors{};
    jpeg_progress_mgr progress{};
    QImage image;
    Orientation orientation = Orientation::Upright;
    QSize fullSize;
};

// the smallest eighths of the stored size that still cover the area, in stored rows and columns
unsigned int eighthsCovering(const QSize &stored, const QSize &storedArea)
{
    for (unsigned int eighths = 1; eighths < 8; ++eighths) {
        if (qint64(stored.width()) * eighths >= qint64(storedArea.width()) * 8 &&
            qint64(stored.height()) * eighths >= qint64(storedArea.height()) * 8)
            return eighths;
    }
    return 8;
}

// No object with a destructor may live in this frame past setjmp: a libjpeg error jumps back here.
bool decompress(Reading &r, std::FILE *file, const QSize &area, long memoryLimit)
{
    jpeg_parts::handleErrors(&r.cinfo, r.errors);
    if (setjmp(r.errors.jump))
        return false;

    jpeg_create_decompress(&r.cinfo);
    r.cinfo.mem->max_memory_to_use = memoryLimit;
    r.progress.progress_monitor = jpeg_parts::limitScans;
    r.cinfo.progress = &r.progress;
    jpeg_stdio_src(&r.cinfo, file);
    jpeg_save_markers(&r.cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&r.cinfo, TRUE);
    r.orientation = orientationOf(&r.cinfo);
    const QSize stored(static_cast<int>(r.cinfo.image_width),
                       static_cast<int>(r.cinfo.image_height));
    r.fullSize = uprightSize(stored, r.orientation);
    // the area as stored rows and columns: turned with the picture
    const QSize storedArea = uprightSize(area, r.orientation);
    r.cinfo.scale_num = eighthsCovering(stored, storedArea);
    r.cinfo.scale_denom = 8;
    const bool cmyk = r.cinfo.jpeg_color_space == JCS_CMYK || r.cinfo.jpeg_color_space == JCS_YCCK;
    r.cinfo.out_color_space = cmyk ? JCS_CMYK : rgb32ColourSpace;
    jpeg_calc_output_dimensions(&r.cinfo);
    // even at an eighth, a header may claim more pixels than the file's size admits
    if (qint64(r.cinfo.output_width) * r.cinfo.output_height * 4 > memoryLimit) {
        char claimed[JMSG_LENGTH_MAX];
        std::snprintf(claimed, sizeof claimed, "%u x %u pixels claimed", r.cinfo.image_width,
                      r.cinfo.image_height);
        jpeg_parts::setError(r.errors, JERR_OUT_OF_MEMORY, claimed);
        return false;
    }
    jpeg_start_decompress(&r.cinfo);
    r.image = QImage(static_cast<int>(r.cinfo.output_width),
                     static_cast<int>(r.cinfo.output_height), QImage::Format_RGB32);
    if (r.image.isNull()) {
        jpeg_parts::setError(r.errors, JERR_OUT_OF_MEMORY, "out of memory");
        return false;
    }
    while (r.cinfo.output_scanline < r.cinfo.output_height) {
        JSAMPROW row = r.image.scanLine(static_cast<int>(r.cinfo.output_scanline));
        jpeg_read_scanlines(&r.cinfo, &row, 1);
    }
    jpeg_finish_decompress(&r.cinfo);
    if (cmyk)
        cmykToRgb(r.image);
    return true;
}

} // namespace

JpegSource readJpegSource(std::FILE *file, const QSize &area, long memoryLimit)
{
    Reading reading;
    const bool read = decompress(reading, file, area, memoryLimit);
    jpeg_destroy_decompress(&reading.cinfo);
    if (!read) {
        return {QImage(), QString::fromLocal8Bit(reading.errors.message),
                jpeg_parts::ranOutOfMemory(reading.errors), reading.errors.cutShort,
                reading.fullSize};
    }
    return {turnedUpright(reading.image, reading.orientation), QString(), false,
            reading.errors.cutShort, reading.fullSize};
}
