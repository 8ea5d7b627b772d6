// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdio>

// A whole JPEG photo as make and check read it: upright, at the smallest of libjpeg's reduced
// sizes (1/8 to 8/8) that still covers the area once upright.
struct JpegSource
{
    QImage image;          // null when the file gives no picture
    QString error;         // libjpeg's words when it gives none
    bool tooLarge = false; // it would need more memory than its file's size admits
    bool cutShort = false; // the data ended before the picture did: the rest is made up
    QSize fullSize;        // the picture's size, upright, as its header says
};

// Reads the JPEG from file with libjpeg-turbo, holding its whole-picture buffers to memoryLimit
// bytes and its scans to the program's limit.
JpegSource readJpegSource(std::FILE *file, const QSize &area, long memoryLimit);
