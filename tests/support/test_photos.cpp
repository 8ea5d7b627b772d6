// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_photos.h"

#include <QBuffer>
#include <QImageWriter>
#include <QTransform>

#include <libexif/exif-data.h>
#include <libheif/heif.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace test_photos {

namespace {

// the pixels as stored: the transformation of the orientation, undone
QImage stored(const QImage &upright, int orientation)
{
    switch (orientation) {
    case 3:
        return upright.transformed(QTransform().rotate(180));
    case 6: // shown turned clockwise, so stored turned counter-clockwise
        return upright.transformed(QTransform().rotate(-90));
    case 8:
        return upright.transformed(QTransform().rotate(90));
    default:
        return upright;
    }
}

// the APP1 segment's content, "Exif\0\0" and a TIFF block with the one tag
QByteArray exifOrientation(int orientation)
{
    const std::unique_ptr<ExifData, void (*)(ExifData *)> exif(exif_data_new(), &exif_data_unref);
    exif_data_set_byte_order(exif.get(), EXIF_BYTE_ORDER_MOTOROLA);
    const std::unique_ptr<ExifEntry, void (*)(ExifEntry *)> entry(exif_entry_new(),
                                                                  &exif_entry_unref);
    exif_content_add_entry(exif->ifd[EXIF_IFD_0], entry.get());
    exif_entry_initialize(entry.get(), EXIF_TAG_ORIENTATION);
    exif_set_short(entry->data, EXIF_BYTE_ORDER_MOTOROLA, static_cast<ExifShort>(orientation));
    unsigned char *data = nullptr;
    unsigned int size = 0;
    exif_data_save_data(exif.get(), &data, &size);
    const std::unique_ptr<unsigned char, void (*)(void *)> owned(data, &std::free);
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

} // namespace

QImage upright(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < size.height() / 2; ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    return image;
}

QByteArray jpegWithOrientation(const QImage &uprightPicture, int orientation)
{
    const QByteArray plain = jpeg(stored(uprightPicture, orientation));
    const QByteArray exif = exifOrientation(orientation);
    const int length = static_cast<int>(exif.size()) + 2;
    QByteArray segment("\xFF\xE1", 2);
    segment.append(char(length >> 8)).append(char(length & 0xFF)).append(exif);
    // right after the start of image marker
    return plain.left(2) + segment + plain.mid(2);
}

namespace {

QByteArray jpegClaiming(int width, int height, bool progressive)
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes = jpeg(image, progressive);
    const uchar frame = progressive ? 0xC2 : 0xC0;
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

bool writeHeic(const QImage &picture, const QString &path)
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

    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    heif_image *rawImage = nullptr;
    if (heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB,
                          heif_chroma_interleaved_RGB, &rawImage)
            .code != heif_error_Ok)
        return false;
    const std::unique_ptr<heif_image, void (*)(const heif_image *)> image(
        rawImage, [](const heif_image *i) { heif_image_release(i); });
    heif_image_add_plane(image.get(), heif_channel_interleaved, rgb.width(), rgb.height(), 8);
    int stride = 0;
    uint8_t *plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(plane + y * stride, rgb.constScanLine(y), static_cast<size_t>(rgb.width()) * 3);
    if (heif_context_encode_image(context.get(), image.get(), encoder.get(), nullptr, nullptr)
            .code != heif_error_Ok)
        return false;
    return heif_context_write_to_file(context.get(), path.toUtf8().constData()).code ==
           heif_error_Ok;
}

QByteArray jpeg(const QImage &image, bool progressive)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

} // namespace test_photos
