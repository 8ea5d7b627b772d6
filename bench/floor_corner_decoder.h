// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>

class QString;

// The top left corner of a JPEG file, decoded with libjpeg-turbo as cheaply as it allows: rows
// cut to the corner's width, rows below it never decoded. A null image for a file that fails.
QImage decodeCorner(const QString &path, const QSize &corner);
