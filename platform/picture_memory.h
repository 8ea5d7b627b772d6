// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// The memory one picture may take while it is decoded, in bytes, for a file of the given size.
// It grows with the file, from a floor that any ordinary photo fits in up to what a real
// 100-megapixel photo needs, so that a small file claiming a huge picture is refused before
// anything large is allocated.
qint64 pictureMemoryBound(qint64 fileBytes);

// The most pictureMemoryBound gives, for the largest files.
qint64 pictureMemoryCeiling();

// Sets Qt's image allocation limit, which holds for every image reader of the process at once, to
// the ceiling of the bound: the last line for the formats whose header hides the picture's size.
// Set once, by the first decode, wherever a picture is decoded: the program, the folder tool,
// the tests.
void limitPictureReaderMemory();
