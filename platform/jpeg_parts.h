// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/exif_orientation.h"

#include <QImage>

#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE

#include <jpeglib.h>

// What every libjpeg-turbo reader of the program and the folder tool does alike.
namespace jpeg_parts {

// libjpeg writes the bytes in the order named; QImage::Format_RGB32 is one 32-bit word per pixel,
// 0xffRRGGBB, whose bytes lie in memory in the machine's order; the alpha variants fill the
// top byte with 0xff, as Format_RGB32 needs
constexpr J_COLOR_SPACE rgb32ColourSpace =
    Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;

// a real progressive JPEG has about ten scans; thousands of tiny ones would only burn time
constexpr int maxScans = 100;

// libjpeg's error manager, which jumps back to the reader's setjmp instead of ending the process,
// with the error's words. It lives in the reader's frame, beside the decompress struct.
struct ErrorExit
{
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    // libjpeg makes up the rest of a file cut short and says so only as a warning: the file ended,
    // or a marker came, where the picture's data should go on
    bool cutShort;
};

// Makes errors jump to errors.jump, which the caller sets next with setjmp, and warnings silent
// but for noting a file cut short.
void handleErrors(jpeg_decompress_struct *cinfo, ErrorExit &errors);
// An error of the reader's own, told as libjpeg's are: code (0 for none of libjpeg's) and words.
void setError(ErrorExit &errors, int code, const char *message);
// The same, then back to the reader's setjmp.
[[noreturn]] void fail(j_common_ptr cinfo, int code, const char *message);
// For a progress monitor: fails a decode that has gone past maxScans.
void limitScans(j_common_ptr cinfo);
// Whether the error left was for want of memory, libjpeg's or the reader's own.
bool ranOutOfMemory(const ErrorExit &errors);

// Adobe's CMYK JPEGs store the inks inverted, so each channel times black is the light left:
// turns the four bytes of each pixel into Format_RGB32's in place.
void cmykToRgb(QImage &image);

// The orientation of the first APP1 segment that holds EXIF data (XMP comes in APP1 too), of a
// header read with that marker saved.
Orientation orientationOf(const jpeg_decompress_struct *cinfo);

} // namespace jpeg_parts
