// SPDX-License-Identifier: GPL-3.0-or-later
#include "exif_orientation.h"

#include <QTransform>

#include <libexif/exif-data.h>

#include <memory>

namespace {

struct ExifDataUnref
{
    void operator()(ExifData *data) const { exif_data_unref(data); }
};
using ExifDataPtr = std::unique_ptr<ExifData, ExifDataUnref>;

// Relies on the order of the enumerators: the four that involve a quarter turn are the last, 5 to
// 8.
bool swapsSides(Orientation orientation)
{
    return orientation >= Orientation::Transposed;
}

} // namespace

Orientation exifOrientation(const unsigned char *segment, std::size_t length)
{
    // libexif takes at most 4 GB and needs its header; a segment holds at most 64 kB anyway
    if (!segment || length < 6 || length > 0xFFFF)
        return Orientation::Upright;
    const ExifDataPtr data(exif_data_new_from_data(segment, static_cast<unsigned int>(length)));
    if (!data)
        return Orientation::Upright;
    // The entry belongs to data and is valid only while data lives.
    ExifEntry *entry = exif_data_get_entry(data.get(), EXIF_TAG_ORIENTATION);
    // exif_get_short reads two bytes whatever the entry holds, so the format and size are checked
    // first.
    if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 || !entry->data ||
        entry->size < 2)
        return Orientation::Upright;
    // The EXIF data states its own byte order: 6 is stored as 00 06 in one and as 06 00 in the
    // other.
    const ExifShort value = exif_get_short(entry->data, exif_data_get_byte_order(data.get()));
    if (value < 1 || value > 8)
        return Orientation::Upright;
    // The cast works because the enumerators carry the tag's own numbers, 1 to 8.
    return static_cast<Orientation>(value);
}

QSize uprightSize(const QSize &stored, Orientation orientation)
{
    return swapsSides(orientation) ? stored.transposed() : stored;
}

// Works back from the upright corner to stored coordinates. For 4000 x 3000 stored as TurnedLeft
// and a corner of 800 x 600, the region is 600 x 800 and starts at x 0, y 3000 - 800 = 2200.
QRect storedRegionOfCorner(const QSize &stored, const QSize &corner, Orientation orientation)
{
    // The corner is measured as shown, so it is bounded by the upright size before its sides are
    // swapped.
    const QSize shown = corner.boundedTo(uprightSize(stored, orientation));
    // the region's size in the stored picture's own rows and columns
    const QSize region = swapsSides(orientation) ? shown.transposed() : shown;
    const int right = stored.width() - region.width();
    const int bottom = stored.height() - region.height();
    // which stored edges meet at the upright picture's top left corner
    bool fromRight = false, fromBottom = false;
    // These cases must match the turns in turnedUpright; if they disagreed, the region decoded
    // would come from another corner of the picture.
    switch (orientation) {
    case Orientation::Upright:
    case Orientation::Transposed:
        break;
    case Orientation::Mirrored:
    case Orientation::TurnedRight:
        fromRight = true;
        break;
    case Orientation::UpsideDown:
    case Orientation::Transversed:
        fromRight = fromBottom = true;
        break;
    case Orientation::MirroredUpsideDown:
    case Orientation::TurnedLeft:
        fromBottom = true;
        break;
    }
    return QRect(QPoint(fromRight ? right : 0, fromBottom ? bottom : 0), region);
}

QImage turnedUpright(const QImage &stored, Orientation orientation)
{
    // in Qt's coordinates, whose y axis points down, a positive angle turns clockwise
    switch (orientation) {
    case Orientation::Upright:
        return stored;
    case Orientation::Mirrored:
        return stored.mirrored(true, false);
    case Orientation::UpsideDown:
        return stored.mirrored(true, true);
    case Orientation::MirroredUpsideDown:
        return stored.mirrored(false, true);
    case Orientation::Transposed:
        // The turn takes the stored top row to the right column, and the mirroring then takes it
        // to the left one.
        return stored.transformed(QTransform().rotate(90)).mirrored(true, false);
    case Orientation::TurnedLeft:
        return stored.transformed(QTransform().rotate(90));
    case Orientation::Transversed:
        // After the turn the stored top row is the right column read downwards; swapping top and
        // bottom makes it read from the bottom.
        return stored.transformed(QTransform().rotate(90)).mirrored(false, true);
    case Orientation::TurnedRight:
        return stored.transformed(QTransform().rotate(270));
    }
    return stored;
}
