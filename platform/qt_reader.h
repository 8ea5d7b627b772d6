// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/picture_decoder.h"

#include <QImageReader>

// Qt's image readers, for every format but JPEG, under one rule wherever a picture is read: the
// program's decoder and the folder tool's reader.

// The memory the reader's picture takes once read, from its header alone: at least 32 bits a
// pixel, as Qt converts the narrower formats, and twice that where turning it upright makes a
// second picture. 0 when the header tells no size.
qint64 memoryToRead(const QImageReader &reader);

// Why the reader gave no picture.
PictureProblem problemOf(QImageReader::ImageReaderError error);
