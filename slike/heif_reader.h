// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Whether the start of a file is that of a HEIF picture libheif can decode (HEIC from phones).
bool looksLikeHeif(const QByteArray &start);

// The primary picture of a HEIF file, with the file's own transformations (rotation, mirroring,
// crop) applied; a null image and libheif's words in error when it cannot be decoded.
QImage readHeif(const QByteArray &file, QString &error);
