// SPDX-License-Identifier: GPL-3.0-or-later
#include "jpeg_decoder.h"

#include "platform/exif_orientation.h"
#include "platform/jpeg_parts.h"

#include <QRect>

#include <csetjmp>
#include <utility>

#include <jerror.h>
#include <jpeglib.h>

namespace {

using jpeg_parts::cmykToRgb;
using jpeg_parts::ErrorExit;
using jpeg_parts::orientationOf;
using jpeg_parts::rgb32ColourSpace;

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
    ErrorExit errors{};
    ProgressWatch progress{};
    QImage image;
    Orientation orientation = Orientation::Upright;
    // where the stored region to show starts in the decoded strip, which whole blocks widen
    int regionLeft = 0;
    QSize region;
};

void watchProgress(j_common_ptr cinfo)
{
    auto *watch = reinterpret_cast<ProgressWatch *>(cinfo->progress);
    if (watch->stop.stop_requested()) {
        watch->stopped = true;
        jpeg_parts::fail(cinfo, 0, "stopped");
    }
    jpeg_parts::limitScans(cinfo);
}

// No object with a destructor may live in this frame past setjmp: a libjpeg error jumps back here.
bool decompress(Decoding &d, std::FILE *file, const QSize &shown, long memoryLimit)
{
    // warnings, such as a file cut short, still leave a picture worth showing
    jpeg_parts::handleErrors(&d.cinfo, d.errors);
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
        jpeg_parts::setError(d.errors, JERR_OUT_OF_MEMORY, "out of memory");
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

struct HeaderReading
{
    jpeg_decompress_struct cinfo{};
    ErrorExit errors{};
};

// No object with a destructor may live in this frame past setjmp: a libjpeg error jumps back here.
bool readHeader(HeaderReading &r, std::FILE *file)
{
    jpeg_parts::handleErrors(&r.cinfo, r.errors);
    if (setjmp(r.errors.jump))
        return false;
    jpeg_create_decompress(&r.cinfo);
    jpeg_stdio_src(&r.cinfo, file);
    return jpeg_read_header(&r.cinfo, TRUE) == JPEG_HEADER_OK;
}

} // namespace

std::optional<QSize> jpegStoredSize(std::FILE *file)
{
    HeaderReading reading;
    const bool read = readHeader(reading, file);
    const QSize stored(static_cast<int>(reading.cinfo.image_width),
                       static_cast<int>(reading.cinfo.image_height));
    jpeg_destroy_decompress(&reading.cinfo);
    if (!read)
        return std::nullopt;
    return stored;
}

JpegPicture decodeJpegCorner(std::FILE *file, const QSize &shown, long memoryLimit,
                             std::stop_token stop)
{
    Decoding decoding;
    decoding.progress.stop = std::move(stop);
    const bool decoded = decompress(decoding, file, shown, memoryLimit);
    jpeg_destroy_decompress(&decoding.cinfo);
    if (!decoded)
        return {QImage(), QString::fromLocal8Bit(decoding.errors.message),
                jpeg_parts::ranOutOfMemory(decoding.errors), decoding.progress.stopped};
    if (decoding.orientation == Orientation::Upright)
        return {std::move(decoding.image), QString()};
    // the strip's extra columns would land on the wrong side once it is turned
    const QImage region =
        decoding.image.copy(QRect(QPoint(decoding.regionLeft, 0), decoding.region));
    return {turnedUpright(region, decoding.orientation), QString()};
}
