// SPDX-License-Identifier: GPL-3.0-or-later
#include "jpeg_decoder.h"

#include "platform/exif_orientation.h"
#include "platform/jpeg_parts.h"

#include <QRect>

#include <csetjmp>
#include <cstring>
#include <utility>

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
};

// libjpeg calls its progress monitor once per row of blocks, in every scan: the place to stop a
// decode that nobody waits for any more, and one that burns time on thousands of scans
struct ProgressWatch
{
    jpeg_progress_mgr base;
    std::stop_token stop;
    bool stopped = false;
};

// Everything that libjpeg's error exit must leave intact lives here, in the caller's frame.
struct Decoding
{
    jpeg_decompress_struct cinfo{};
    ErrorManager errors{};
    ProgressWatch progress{};
    QImage image;
    Orientation orientation = Orientation::Upright;
    // where the stored region to show starts in the decoded strip, which whole blocks widen
    int regionLeft = 0;
    QSize region;
};

[[noreturn]] void onError(j_common_ptr cinfo)
{
    auto *errors = reinterpret_cast<ErrorManager *>(cinfo->err);
    errors->base.format_message(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

// warnings, such as a file cut short, still leave a picture worth showing
void onMessage(j_common_ptr) {}

void watchProgress(j_common_ptr cinfo)
{
    const auto *decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
    auto *watch = reinterpret_cast<ProgressWatch *>(cinfo->progress);
    auto *errors = reinterpret_cast<ErrorManager *>(cinfo->err);
    if (watch->stop.stop_requested()) {
        watch->stopped = true;
        errors->base.msg_code = 0;
        std::snprintf(errors->message, sizeof errors->message, "stopped");
        std::longjmp(errors->jump, 1);
    }
    if (decompress->input_scan_number > maxScans) {
        errors->base.msg_code = 0;
        std::snprintf(errors->message, sizeof errors->message, "more than %d scans", maxScans);
        std::longjmp(errors->jump, 1);
    }
}

// No object with a destructor may live in this frame past setjmp: a libjpeg error jumps back here.
bool decompress(Decoding &d, std::FILE *file, const QSize &shown, long memoryLimit)
{
    d.cinfo.err = jpeg_std_error(&d.errors.base);
    d.errors.base.error_exit = onError;
    d.errors.base.output_message = onMessage;
    if (setjmp(d.errors.jump))
        return false;

    jpeg_create_decompress(&d.cinfo);
    d.cinfo.mem->max_memory_to_use = memoryLimit;
    d.progress.base.progress_monitor = watchProgress;
    d.cinfo.progress = &d.progress.base;
    jpeg_stdio_src(&d.cinfo, file);
    jpeg_save_markers(&d.cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&d.cinfo, TRUE);
    d.orientation = orientationOf(&d.cinfo);
    const bool cmyk = d.cinfo.jpeg_color_space == JCS_CMYK || d.cinfo.jpeg_color_space == JCS_YCCK;
    d.cinfo.out_color_space = cmyk ? JCS_CMYK : rgb32ColourSpace;
    jpeg_start_decompress(&d.cinfo);

    // only the stored rows and columns that the upright picture shows in its top left corner
    const QSize stored(static_cast<int>(d.cinfo.output_width),
                       static_cast<int>(d.cinfo.output_height));
    const QRect region = storedRegionOfCorner(stored, shown, d.orientation);
    // cropping keeps whole blocks, so the decoded strip may start a little left of the region
    // and be a little wider than asked
    auto left = static_cast<JDIMENSION>(region.left());
    auto width = static_cast<JDIMENSION>(region.width());
    if (width < d.cinfo.output_width)
        jpeg_crop_scanline(&d.cinfo, &left, &width);
    d.regionLeft = region.left() - static_cast<int>(left);
    d.region = region.size();
    d.image = QImage(static_cast<int>(width), region.height(), QImage::Format_RGB32);
    if (d.image.isNull()) {
        d.errors.base.msg_code = JERR_OUT_OF_MEMORY;
        std::snprintf(d.errors.message, sizeof d.errors.message, "out of memory");
        return false;
    }
    // the rows above are entropy decoded, for a sequential file, but never turned into pixels
    const auto top = static_cast<JDIMENSION>(region.top());
    if (top > 0)
        jpeg_skip_scanlines(&d.cinfo, top);
    const auto end = static_cast<JDIMENSION>(region.top() + region.height());
    while (d.cinfo.output_scanline < end) {
        JSAMPROW row = d.image.scanLine(static_cast<int>(d.cinfo.output_scanline - top));
        jpeg_read_scanlines(&d.cinfo, &row, 1);
    }
    // the rows below are not shown, so they are never decoded
    jpeg_abort_decompress(&d.cinfo);
    if (cmyk)
        cmykToRgb(d.image);
    return true;
}

} // namespace

JpegPicture decodeJpegCorner(std::FILE *file, const QSize &shown, long memoryLimit,
                             std::stop_token stop)
{
    Decoding decoding;
    decoding.progress.stop = std::move(stop);
    const bool decoded = decompress(decoding, file, shown, memoryLimit);
    jpeg_destroy_decompress(&decoding.cinfo);
    if (!decoded) {
        const int code = decoding.errors.base.msg_code;
        return {QImage(), QString::fromLocal8Bit(decoding.errors.message),
                code == JERR_NO_BACKING_STORE || code == JERR_OUT_OF_MEMORY,
                decoding.progress.stopped};
    }
    if (decoding.orientation == Orientation::Upright)
        return {std::move(decoding.image), QString()};
    // the strip's extra columns would land on the wrong side once it is turned
    const QImage region =
        decoding.image.copy(QRect(QPoint(decoding.regionLeft, 0), decoding.region));
    return {turnedUpright(region, decoding.orientation), QString()};
}
