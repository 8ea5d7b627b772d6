// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_photos.h"

#include <QBuffer>
#include <QTransform>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <jpeglib.h>
#include <libexif/exif-data.h>
#include <libheif/heif.h>
#include <zlib.h>

namespace test_photos {

namespace {

// the TIFF byte order libexif writes for ours
ExifByteOrder exifOrder(ByteOrder order)
{
    // Used both for the whole EXIF block and for the one value written into it, so that the two
    // agree.
    return order == ByteOrder::BigEndian ? EXIF_BYTE_ORDER_MOTOROLA : EXIF_BYTE_ORDER_INTEL;
}

} // namespace

// Pixels are moved the opposite way to the viewer's turn. An upright picture of 400x600 with
// orientation 6 is stored as 600x400, and the viewer's clockwise turn brings back 400x600.
// Orientation 1, and any number outside 2 to 8, returns the picture unchanged.
QImage storedAs(const QImage &uprightPicture, int orientation)
{
    // each orientation's turn or mirror, as the EXIF standard defines what a viewer does to show
    // the stored pixels upright; the mirrors and the half turn undo themselves
    switch (orientation) {
    case 2:
        return uprightPicture.mirrored(true, false);
    case 3:
        return uprightPicture.transformed(QTransform().rotate(180));
    case 4:
        return uprightPicture.mirrored(false, true);
    case 5: // mirrored about the diagonal from the top left: a quarter turn clockwise, mirrored
        // In a picture h high, the clockwise turn takes pixel (x, y) to (h-1-y, x) and the mirror
        // takes that to (y, x). That swap of the axes undoes itself, so stored and shown are
        // related by the same step.
        return uprightPicture.transformed(QTransform().rotate(90)).mirrored(true, false);
    case 6: // shown turned clockwise, so stored turned counter-clockwise
        return uprightPicture.transformed(QTransform().rotate(-90));
    case 7: // mirrored about the other diagonal: a quarter turn clockwise, flipped
        // The turn gives (h-1-y, x) and the flip (h-1-y, w-1-x), the swap about the other
        // diagonal, which also undoes itself.
        return uprightPicture.transformed(QTransform().rotate(90)).mirrored(false, true);
    case 8:
        return uprightPicture.transformed(QTransform().rotate(90));
    default:
        return uprightPicture;
    }
}

QByteArray exifSegment(int orientation, ByteOrder order)
{
    const std::unique_ptr<ExifData, void (*)(ExifData *)> exif(exif_data_new(), &exif_data_unref);
    exif_data_set_byte_order(exif.get(), exifOrder(order));
    const std::unique_ptr<ExifEntry, void (*)(ExifEntry *)> entry(exif_entry_new(),
                                                                  &exif_entry_unref);
    // The entry has to belong to a directory before it is initialised, since libexif finds the
    // byte order through its parents. The directory takes a reference of its own, so the pointer
    // here releases only ours.
    exif_content_add_entry(exif->ifd[EXIF_IFD_0], entry.get());
    exif_entry_initialize(entry.get(), EXIF_TAG_ORIENTATION);
    // Initialising allocated the entry's data for this tag, and the number goes over it in the
    // block's own byte order. In another order a reader would take 6 for 0x0600.
    exif_set_short(entry->data, exifOrder(order), static_cast<ExifShort>(orientation));
    unsigned char *data = nullptr;
    unsigned int size = 0;
    // The saved block already starts with the Exif identifier, so only the marker and the length
    // are put before it. It is allocated for the caller, who frees it.
    exif_data_save_data(exif.get(), &data, &size);
    const std::unique_ptr<unsigned char, void (*)(void *)> owned(data, &std::free);
    // the segment's length is big-endian whatever its content's byte order, and counts itself
    const unsigned int length = size + 2;
    QByteArray segment("\xFF\xE1", 2);
    // With 300 bytes of data the length is 302, 0x012E, written as 01 2E. Two bytes hold no more
    // than 65535.
    segment.append(char(length >> 8)).append(char(length & 0xFF));
    return segment.append(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

QByteArray withSegments(const QByteArray &jpegFile, const QByteArray &segments)
{
    // The first two bytes are the start of image marker, which has to stay first. Everything after
    // it, the writer's own header segment included, moves behind the new segments.
    return jpegFile.left(2) + segments + jpegFile.mid(2);
}

QImage upright(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // Halving rounds down, so an odd height gives the extra row to blue: 5 rows are 2 red and 3
    // blue.
    for (int y = 0; y < size.height() / 2; ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    return image;
}

QByteArray jpegWithOrientation(const QImage &uprightPicture, int orientation, ByteOrder order)
{
    return withSegments(jpeg(storedAs(uprightPicture, orientation)),
                        exifSegment(orientation, order));
}

namespace {

// Encodes a real 64x64 picture, then overwrites only the size in its frame header, so the tables
// and the scan data stay those of the small one. Each side must fit in 16 bits, as the higher bits
// are dropped.
QByteArray jpegClaiming(int width, int height, bool progressive)
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes = jpeg(image, {.progressive = progressive});
    const uchar frame = progressive ? 0xC2 : 0xC0;
    // After the two marker bytes come two of length and one of precision, which puts the height at
    // 5 and the width at 7. A height of 20000, 0x4E20, is written as 4E 20. The bound keeps the
    // last byte written, i + 8, inside the array.
    for (qsizetype i = 2; i + 9 < bytes.size(); ++i) {
        if (uchar(bytes[i]) == 0xFF && uchar(bytes[i + 1]) == frame) {
            bytes[i + 5] = char(height >> 8);
            bytes[i + 6] = char(height & 0xFF);
            bytes[i + 7] = char(width >> 8);
            bytes[i + 8] = char(width & 0xFF);
            break;
        }
    }
    return bytes;
}

} // namespace

QByteArray progressiveClaiming(int width, int height)
{
    return jpegClaiming(width, height, true);
}

QByteArray baselineClaiming(int width, int height)
{
    return jpegClaiming(width, height, false);
}

// Any bitsPerChannel but 16 gives an 8-bit file.
QByteArray pngClaiming(int width, int height, int bitsPerChannel)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Qt writes 16 bits a channel for its 64-bit formats
    upright({64, 64})
        .convertToFormat(bitsPerChannel == 16 ? QImage::Format_RGBA64 : QImage::Format_ARGB32)
        .save(&buffer, "PNG");
    // IHDR, the first chunk after the 8-byte signature: length, type, width and height (big
    // endian), and after its 13 bytes of data the CRC of type and data, which libpng checks
    constexpr int type = 12, widthAt = 16, heightAt = 20, crcAt = 29;
    qToBigEndian<quint32>(static_cast<quint32>(width), png.data() + widthAt);
    qToBigEndian<quint32>(static_cast<quint32>(height), png.data() + heightAt);
    const auto *checked = reinterpret_cast<const Bytef *>(png.constData() + type);
    // Runs after both sizes are in place, since it covers them: 29 - 12 = 17 bytes, the 4 of the
    // type and the 13 of data. With the old CRC a reader would stop at the checksum and never come
    // to weigh the claimed size.
    qToBigEndian<quint32>(static_cast<quint32>(::crc32(0, checked, crcAt - type)),
                          png.data() + crcAt);
    return png;
}

namespace {

using HeifImage = std::unique_ptr<heif_image, void (*)(const heif_image *)>;
using HeifHandle = std::unique_ptr<heif_image_handle, void (*)(const heif_image_handle *)>;

// Gives an empty pointer when libheif cannot create the image, which both callers test before
// encoding.
HeifImage heifImageOf(const QImage &picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    heif_image *rawImage = nullptr;
    HeifImage image(nullptr, [](const heif_image *i) { heif_image_release(i); });
    if (heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB,
                          heif_chroma_interleaved_RGB, &rawImage)
            .code != heif_error_Ok)
        return image;
    image.reset(rawImage);
    heif_image_add_plane(image.get(), heif_channel_interleaved, rgb.width(), rgb.height(), 8);
    int stride = 0;
    uint8_t *plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    // Copied row by row because the two sides may pad their rows differently. QImage aligns rows
    // to 4 bytes, so 5 pixels are 15 bytes of colour in a row of 16, and only the 15 are copied.
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(plane + y * stride, rgb.constScanLine(y), static_cast<size_t>(rgb.width()) * 3);
    return image;
}

// The handle only refers to the picture, which the context keeps for the final write. It is empty
// when either the conversion or the encoding fails.
HeifHandle encoded(heif_context *context, heif_encoder *encoder, const QImage &picture)
{
    HeifHandle handle(nullptr, [](const heif_image_handle *h) { heif_image_handle_release(h); });
    const HeifImage image = heifImageOf(picture);
    heif_image_handle *rawHandle = nullptr;
    if (image &&
        heif_context_encode_image(context, image.get(), encoder, nullptr, &rawHandle).code ==
            heif_error_Ok)
        handle.reset(rawHandle);
    return handle;
}

} // namespace

bool writeHeic(const QImage &picture, const QString &path, const QImage &thumbnail)
{
    const std::unique_ptr<heif_context, void (*)(heif_context *)> context(heif_context_alloc(),
                                                                          &heif_context_free);
    heif_encoder *rawEncoder = nullptr;
    if (heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder)
            .code != heif_error_Ok)
        return false;
    const std::unique_ptr<heif_encoder, void (*)(heif_encoder *)> encoder(rawEncoder,
                                                                          &heif_encoder_release);
    heif_encoder_set_lossy_quality(encoder.get(), 90);

    // Encoded first, so libheif makes it the file's primary image. Declared after the context and
    // the encoder, it is also released before them.
    const HeifHandle primary = encoded(context.get(), encoder.get(), picture);
    if (!primary)
        return false;
    if (!thumbnail.isNull()) {
        // libheif encodes only a thumbnail smaller than its picture, scaled to fit a square: so
        // it is given twice the size, to come out at the thumbnail's own
        const HeifImage image = heifImageOf(thumbnail.scaled(thumbnail.size() * 2));
        heif_image_handle *rawThumbnail = nullptr;
        // A thumbnail of 160x120 arrives here as 320x240 with a square of 160, and is scaled back
        // to 160x120.
        if (!image || heif_context_encode_thumbnail(
                          context.get(), image.get(), primary.get(), encoder.get(), nullptr,
                          std::max(thumbnail.width(), thumbnail.height()), &rawThumbnail)
                              .code != heif_error_Ok)
            return false;
        // The thumbnail stays in the context, so its handle is not needed for the write.
        heif_image_handle_release(rawThumbnail);
    }
    return heif_context_write_to_file(context.get(), path.toUtf8().constData()).code ==
           heif_error_Ok;
}

// Expects a JPEG that has a scan. With times 3 the result holds the first scan four times in a
// row, then the rest of the file. The copies can reuse the tables defined before the scan, since
// nothing comes between to redefine them.
QByteArray withRepeatedScan(const QByteArray &jpeg, int times)
{
    const qsizetype start = jpeg.indexOf("\xFF\xDA");
    qsizetype end = start + 2;
    // The scan ends at the next real marker. FF 00 is a data byte of FF, and FF D0 to FF D7 are
    // restart markers within the scan, so the walk passes over both.
    while (end + 1 < jpeg.size() && !(uchar(jpeg[end]) == 0xFF && uchar(jpeg[end + 1]) != 0 &&
                                      (uchar(jpeg[end + 1]) < 0xD0 || uchar(jpeg[end + 1]) > 0xD7)))
        ++end;
    const QByteArray scan = jpeg.mid(start, end - start);
    return jpeg.left(end) + scan.repeated(times) + jpeg.mid(end);
}

QByteArray jpeg(const QImage &image, const JpegOptions &options)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    // Set before the compressor is created, as creating it can already report an error. This
    // standard handler ends the process on a fatal one, so no failure comes back to the caller.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char *buffer = nullptr;
    unsigned long length = 0;
    jpeg_mem_dest(&cinfo, &buffer, &length);
    cinfo.image_width = JDIMENSION(rgb.width());
    cinfo.image_height = JDIMENSION(rgb.height());
    cinfo.input_components = 4;
    // Format_RGB32 is 0xffRRGGBB in the machine's byte order
    cinfo.in_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    // Needs the input colour space set above, and resets the other parameters, so quality,
    // sampling and progression must follow it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, options.quality, TRUE);
    // The defaults store colour at half resolution both ways. Equal factors of 1 keep every
    // component at full size.
    if (options.fullColour)
        for (int component = 0; component < cinfo.num_components; ++component)
            cinfo.comp_info[component].h_samp_factor = cinfo.comp_info[component].v_samp_factor = 1;
    if (options.progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg reads the row and never writes it
        auto *row = const_cast<JSAMPLE *>(rgb.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Taken over only after finishing, because libjpeg may replace the buffer as it grows and sets
    // the final pointer and length at the end. Destroying the compressor does not free it, and the
    // returned array is a copy.
    const std::unique_ptr<unsigned char, decltype(&std::free)> owned(buffer, &std::free);
    return QByteArray(reinterpret_cast<const char *>(owned.get()), qsizetype(length));
}

} // namespace test_photos
