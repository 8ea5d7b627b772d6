// SPDX-License-Identifier: GPL-3.0-or-later
#include "heif_reader.h"

#include <libheif/heif.h>

#include <limits>
#include <memory>

namespace {

// Recognises HEIF data and decodes its primary picture into a QImage through libheif's C
// interface. readHeif goes from context to image handle to decoded image and stops at the first
// step that fails, with the error text set and a null image returned. The three deleters let
// unique_ptr release the libheif objects on every return path, in reverse order of creation:
// image, handle, then context.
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

QString words(const heif_error &error)
{
    return QString::fromUtf8(error.message ? error.message : "");
}

} // namespace

bool looksLikeHeif(const QByteArray &start)
{
    if (start.size() > std::numeric_limits<int>::max())
        return false;
    // Only a definite and supported type counts: libheif's "maybe", its answer when the bytes are
    // too few to tell, gives false too.
    return heif_check_filetype(reinterpret_cast<const uint8_t *>(start.constData()),
                               static_cast<int>(start.size())) == heif_filetype_yes_supported;
}

QImage readHeif(const QByteArray &file, QString &error)
{
    const std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
    if (!context) {
        error = QStringLiteral("out of memory");
        return {};
    }
    // Without a copy the context goes on reading from file's own bytes, so they must stay in place
    // and unchanged until the decoding below is done.
    heif_error result = heif_context_read_from_memory_without_copy(
        context.get(), file.constData(), static_cast<size_t>(file.size()), nullptr);
    if (result.code != heif_error_Ok) {
        error = words(result);
        return {};
    }
    heif_image_handle *rawHandle = nullptr;
    result = heif_context_get_primary_image_handle(context.get(), &rawHandle);
    const std::unique_ptr<heif_image_handle, HandleRelease> handle(rawHandle);
    if (result.code != heif_error_Ok) {
        error = words(result);
        return {};
    }
    // libheif applies the file's rotation, mirroring and crop unless told not to
    heif_image *rawImage = nullptr;
    result = heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB,
                               heif_chroma_interleaved_RGBA, nullptr);
    const std::unique_ptr<heif_image, ImageRelease> image(rawImage);
    if (result.code != heif_error_Ok) {
        error = words(result);
        return {};
    }
    // libheif may pad its rows, so QImage is given the stride rather than left to assume one: 10
    // RGBA pixels need 40 bytes, but the next row may start later than that.
    int stride = 0;
    const uint8_t *pixels =
        heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (!pixels || width <= 0 || height <= 0) {
        error = QStringLiteral("no picture in the file");
        return {};
    }
    // the pixels belong to libheif's image, which goes away here
    return QImage(pixels, width, height, stride, QImage::Format_RGBA8888).copy();
}
