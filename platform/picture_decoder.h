// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// A picture ready to draw, or the reason there is none.
struct LoadedPicture
{
    QImage image;    // null when the file gave no picture
    QString problem; // in Slovenian, for the parent or teacher who prepares the pictures
    QString detail;  // the system's or the decoder's own words, for diagnosis
};

// Decodes the picture at path, only as much of it as is shown: its top left corner, of at most
// the given size. JPEG is read by content, not by name, as is any other format Qt knows.
LoadedPicture loadPicture(const QString &path, const QSize &shown);
