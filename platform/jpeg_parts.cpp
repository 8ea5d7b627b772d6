// SPDX-License-Identifier: GPL-3.0-or-later
#include "jpeg_parts.h"

#include <cstdio>
#include <cstring>

#include <jerror.h>

namespace jpeg_parts {

namespace {

ErrorExit &errorsOf(j_common_ptr cinfo)
{
    // the manager given to libjpeg is the first member of ErrorExit
    return *reinterpret_cast<ErrorExit *>(cinfo->err);
}

// libjpeg does not expect its error exit to return. The words are formatted before the jump, into
// the ErrorExit, which outlives the frames that the jump abandons.
[[noreturn]] void jumpBack(j_common_ptr cinfo)
{
    ErrorExit &errors = errorsOf(cinfo);
    errors.base.format_message(cinfo, errors.message);
    std::longjmp(errors.jump, 1);
}

// A negative level marks a warning, and other levels are trace messages. Replacing libjpeg's own
// handler also means that its count of warnings stays at 0.
void noteCutShort(j_common_ptr cinfo, int level)
{
    ErrorExit &errors = errorsOf(cinfo);
    if (level < 0 &&
        (errors.base.msg_code == JWRN_JPEG_EOF || errors.base.msg_code == JWRN_HIT_MARKER))
        errors.cutShort = true;
}

} // namespace

// Has to run before the decompress struct is created, since creation can already fail.
// jpeg_std_error fills in every handler, so the two replacements come after it. cutShort is not
// reset here; the caller starts it at false.
void handleErrors(jpeg_decompress_struct *cinfo, ErrorExit &errors)
{
    cinfo->err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jumpBack;
    errors.base.emit_message = noteCutShort;
}

// Words longer than the buffer are cut to fit, and "%s" keeps a percent sign in them literal.
void setError(ErrorExit &errors, int code, const char *message)
{
    errors.base.msg_code = code;
    std::snprintf(errors.message, sizeof errors.message, "%s", message);
}

void fail(j_common_ptr cinfo, int code, const char *message)
{
    ErrorExit &errors = errorsOf(cinfo);
    setError(errors, code, message);
    std::longjmp(errors.jump, 1);
}

void limitScans(j_common_ptr cinfo)
{
    // The cast holds only for a decompress struct. Scan 100 still passes and scan 101 fails.
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > maxScans) {
        char message[JMSG_LENGTH_MAX];
        std::snprintf(message, sizeof message, "more than %d scans", maxScans);
        // fail copies the words into the ErrorExit before it jumps, so the local buffer may vanish
        // with this frame.
        fail(cinfo, 0, message);
    }
}

bool ranOutOfMemory(const ErrorExit &errors)
{
    // libjpeg raises the first code when its buffers would exceed max_memory_to_use and it has no
    // temporary files to turn to, the second when an allocation fails.
    return errors.base.msg_code == JERR_NO_BACKING_STORE ||
           errors.base.msg_code == JERR_OUT_OF_MEMORY;
}

void cmykToRgb(QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        uchar *pixel = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x, pixel += 4) {
            // All four bytes are read before the pixel is written, as the result replaces them.
            // With c 200 and k 128, red is 200 * 128 / 255 = 100; k 0 gives black.
            const int c = pixel[0], m = pixel[1], yellow = pixel[2], k = pixel[3];
            reinterpret_cast<QRgb *>(pixel)[0] = qRgb(c * k / 255, m * k / 255, yellow * k / 255);
        }
    }
}

Orientation orientationOf(const jpeg_decompress_struct *cinfo)
{
    static constexpr unsigned char exifHeader[] = {'E', 'x', 'i', 'f', 0, 0};
    // The length is tested before the comparison, so a segment shorter than the header is never
    // read past its end.
    for (jpeg_saved_marker_ptr marker = cinfo->marker_list; marker; marker = marker->next) {
        if (marker->marker == JPEG_APP0 + 1 && marker->data_length >= sizeof exifHeader &&
            std::memcmp(marker->data, exifHeader, sizeof exifHeader) == 0)
            return exifOrientation(marker->data, marker->data_length);
    }
    return Orientation::Upright;
}

} // namespace jpeg_parts
