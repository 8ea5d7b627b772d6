// SPDX-License-Identifier: GPL-3.0-or-later
#include "jpeg_parts.h"

#include <cstring>

namespace jpeg_parts {

void cmykToRgb(QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        uchar *pixel = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x, pixel += 4) {
            const int c = pixel[0], m = pixel[1], yellow = pixel[2], k = pixel[3];
            reinterpret_cast<QRgb *>(pixel)[0] = qRgb(c * k / 255, m * k / 255, yellow * k / 255);
        }
    }
}

Orientation orientationOf(const jpeg_decompress_struct *cinfo)
{
    static constexpr unsigned char exifHeader[] = {'E', 'x', 'i', 'f', 0, 0};
    for (jpeg_saved_marker_ptr marker = cinfo->marker_list; marker; marker = marker->next) {
        if (marker->marker == JPEG_APP0 + 1 && marker->data_length >= sizeof exifHeader &&
            std::memcmp(marker->data, exifHeader, sizeof exifHeader) == 0)
            return exifOrientation(marker->data, marker->data_length);
    }
    return Orientation::Upright;
}

} // namespace jpeg_parts
