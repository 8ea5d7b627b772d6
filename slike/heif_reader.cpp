// SPDX-License-Identifier: GPL-3.0-or-later
#include "heif_reader.h"

#include <libheif/heif.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

struct ContextFree
{
    void operator()(heif_context *context) const { heif_context_free(context); }
};
struct HandleRelease
{
    void operator()(heif_image_handle *handle) const { heif_image_handle_release(handle); }
};
struct ImageRelease
{
    void operator()(heif_image *image) const { heif_image_release(image); }
};
using Handle = std::unique_ptr<heif_image_handle, HandleRelease>;

QString words(const heif_error &error)
{
    return QString::fromUtf8(error.message ? error.message : "");
}

// decoding keeps the coded planes and the RGBA picture at once: about six bytes a pixel
constexpr qint64 bytesPerPixel = 6;

qint64 pixelsOf(const heif_image_handle *handle)
{
    return qint64(heif_image_handle_get_width(handle)) * heif_image_handle_get_height(handle);
}

// the smallest thumbnail at least as large as the area, none when the file has no such one
Handle coveringThumbnail(const heif_image_handle *primary, const QSize &area)
{
    const int count = heif_image_handle_get_number_of_thumbnails(primary);
    if (count <= 0)
        return {};
    std::vector<heif_item_id> ids(static_cast<size_t>(count));
    heif_image_handle_get_list_of_thumbnail_IDs(primary, ids.data(), count);
    Handle best;
    for (const heif_item_id id : ids) {
        heif_image_handle *raw = nullptr;
        if (heif_image_handle_get_thumbnail(primary, id, &raw).code != heif_error_Ok)
            continue;
        Handle thumbnail(raw);
        if (heif_image_handle_get_width(raw) < area.width() ||
            heif_image_handle_get_height(raw) < area.height())
            continue;
        if (!best || pixelsOf(raw) < pixelsOf(best.get()))
            best = std::move(thumbnail);
    }
    return best;
}

} // namespace

bool looksLikeHeif(const QByteArray &start)
{
    if (start.size() > std::numeric_limits<int>::max())
        return false;
    return heif_check_filetype(reinterpret_cast<const uint8_t *>(start.constData()),
                               static_cast<int>(start.size())) == heif_filetype_yes_supported;
}

HeifPicture readHeif(const QString &path, const QSize &area, qint64 memoryLimit)
{
    const std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
    if (!context)
        return {QImage(), QStringLiteral("out of memory"), true};
    // libheif's own bound is a side of a square: its area is the most pixels it lets through
    const double side = std::sqrt(double(memoryLimit) / bytesPerPixel);
    heif_context_set_maximum_image_size_limit(
        context.get(), static_cast<int>(std::min<double>(side, std::numeric_limits<int>::max())));
    heif_error result =
        heif_context_read_from_file(context.get(), path.toUtf8().constData(), nullptr);
    if (result.code != heif_error_Ok)
        return {QImage(), words(result), result.subcode == heif_suberror_Security_limit_exceeded};
    heif_image_handle *rawHandle = nullptr;
    result = heif_context_get_primary_image_handle(context.get(), &rawHandle);
    Handle handle(rawHandle);
    if (result.code != heif_error_Ok)
        return {QImage(), words(result), result.subcode == heif_suberror_Security_limit_exceeded};
    if (Handle thumbnail = coveringThumbnail(handle.get(), area))
        handle = std::move(thumbnail);
    const qint64 needed = pixelsOf(handle.get()) * bytesPerPixel;
    if (needed > memoryLimit)
        return {QImage(),
                QStringLiteral("%1 x %2 pixels need more memory than allowed")
                    .arg(heif_image_handle_get_width(handle.get()))
                    .arg(heif_image_handle_get_height(handle.get())),
                true};
    // libheif applies the file's rotation, mirroring and crop unless told not to
    heif_image *rawImage = nullptr;
    result = heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB,
                               heif_chroma_interleaved_RGBA, nullptr);
    const std::unique_ptr<heif_image, ImageRelease> image(rawImage);
    if (result.code != heif_error_Ok)
        return {QImage(), words(result), result.subcode == heif_suberror_Security_limit_exceeded};
    int stride = 0;
    const uint8_t *pixels =
        heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (!pixels || width <= 0 || height <= 0)
        return {QImage(), QStringLiteral("no picture in the file"), false};
    // the pixels belong to libheif's image, which goes away here
    return {QImage(pixels, width, height, stride, QImage::Format_RGBA8888).copy(), QString(),
            false};
}
