// SPDX-License-Identifier: GPL-3.0-or-later
#include "jpeg_source.h"

#include "platform/exif_orientation.h"
#include "platform/jpeg_parts.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

namespace {

using jpeg_parts::cmykToRgb;
using jpeg_parts::maxScans;
using jpeg_parts::orientationOf;
using jpeg_parts::rgb32ColourSpace;

struct ErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool cutShort;
};

// everything libjpeg's error exit must leave intact, in the caller's frame
struct Reading
{
    jpeg_decompress_struct cinfo{};
    ErrorManager errors{};
    jpeg_progress_mgr progress{};
    QImage image;
    Orientation orientation = Orientation::Upright;
    QSize fullSize;
};

[[noreturn]] void onError(j_common_ptr cinfo)
{
    auto *errors = reinterpret_cast<ErrorManager *>(cinfo->err);
    errors->base.format_message(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

// libjpeg makes up the rest of a file cut short and says so only as a warning
void onMessage(j_common_ptr cinfo, int level)
{
    auto *errors = reinterpret_cast<ErrorManager *>(cinfo->err);
    // the file ends, or a marker comes, where the picture's data should go on
    if (level < 0 &&
        (errors->base.msg_code == JWRN_JPEG_EOF || errors->base.msg_code == JWRN_HIT_MARKER))
        errors->cutShort = true;
}

void limitScans(j_common_ptr cinfo)
{
    const auto *decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (decompress->input_scan_number > maxScans) {
        auto *errors = reinterpret_cast<ErrorManager *>(cinfo->err);
        errors->base.msg_code = 0;
        std::snprintf(errors->message, sizeof errors->message, "more than %d scans", maxScans);
        std::longjmp(errors->jump, 1);
    }
}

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
    r.cinfo.err = jpeg_std_error(&r.errors.base);
    r.errors.base.error_exit = onError;
    r.errors.base.emit_message = onMessage;
    if (setjmp(r.errors.jump))
        return false;

    jpeg_create_decompress(&r.cinfo);
    r.cinfo.mem->max_memory_to_use = memoryLimit;
    r.progress.progress_monitor = limitScans;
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
        r.errors.base.msg_code = JERR_OUT_OF_MEMORY;
        std::snprintf(r.errors.message, sizeof r.errors.message, "%u x %u pixels claimed",
                      r.cinfo.image_width, r.cinfo.image_height);
        return false;
    }
    jpeg_start_decompress(&r.cinfo);
    r.image = QImage(static_cast<int>(r.cinfo.output_width),
                     static_cast<int>(r.cinfo.output_height), QImage::Format_RGB32);
    if (r.image.isNull()) {
        r.errors.base.msg_code = JERR_OUT_OF_MEMORY;
        std::snprintf(r.errors.message, sizeof r.errors.message, "out of memory");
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
        const int code = reading.errors.base.msg_code;
        return {QImage(), QString::fromLocal8Bit(reading.errors.message),
                code == JERR_NO_BACKING_STORE || code == JERR_OUT_OF_MEMORY,
                reading.errors.cutShort, reading.fullSize};
    }
    return {turnedUpright(reading.image, reading.orientation), QString(), false,
            reading.errors.cutShort, reading.fullSize};
}
