// SPDX-License-Identifier: GPL-3.0-or-later
#include "floor_corner_decoder.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <memory>

#include <jpeglib.h>

namespace {

struct ErrorJump
{
    // Must stay the first member: jumpOut casts the library's pointer to this base back to the
    // whole ErrorJump.
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void jumpOut(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<ErrorJump *>(cinfo->err)->jump, 1);
}

void quiet(j_common_ptr) {}

// Lives in decodeCorner's frame, so the image and the library's state outlast a jump out of
// decompress and are still released.
struct Decoding
{
    jpeg_decompress_struct cinfo{};
    ErrorJump errors{};
    QImage image;
};

// No object with a destructor may live in this frame past setjmp: an error jumps back here.
bool decompress(Decoding &d, std::FILE *file, const QSize &corner)
{
    d.cinfo.err = jpeg_std_error(&d.errors.base);
    d.errors.base.error_exit = jumpOut;
    d.errors.base.output_message = quiet;
    if (setjmp(d.errors.jump))
        return false;
    jpeg_create_decompress(&d.cinfo);
    jpeg_stdio_src(&d.cinfo, file);
    jpeg_read_header(&d.cinfo, TRUE);
    // Four bytes a pixel in the order Format_RGB32 has on a little-endian machine, so rows decode
    // straight into the image.
    d.cinfo.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&d.cinfo);
    JDIMENSION left = 0;
    JDIMENSION width = std::min<JDIMENSION>(d.cinfo.output_width, corner.width());
    // Cropping is allowed only between the start and the first row read. A 6000 x 4000 photo with
    // a 400 x 600 corner gives width 400 and height 600.
    if (width < d.cinfo.output_width)
        jpeg_crop_scanline(&d.cinfo, &left, &width);
    const JDIMENSION height = std::min<JDIMENSION>(d.cinfo.output_height, corner.height());
    d.image = QImage(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    while (d.cinfo.output_scanline < height) {
        JSAMPROW row = d.image.scanLine(static_cast<int>(d.cinfo.output_scanline));
        jpeg_read_scanlines(&d.cinfo, &row, 1);
    }
    // Finishing instead would raise an error while rows remain unread.
    jpeg_abort_decompress(&d.cinfo);
    return true;
}

struct FileCloser
{
    void operator()(std::FILE *file) const { std::fclose(file); }
};

} // namespace

QImage decodeCorner(const QString &path, const QSize &corner)
{
    const std::unique_ptr<std::FILE, FileCloser> file(
        std::fopen(QFile::encodeName(path).constData(), "rb"));
    if (!file)
        return {};
    Decoding decoding;
    const bool decoded = decompress(decoding, file.get(), corner);
    // Runs after failure too; the zeroed cinfo makes this harmless even if creation itself failed.
    jpeg_destroy_decompress(&decoding.cinfo);
    return decoded ? std::move(decoding.image) : QImage();
}
