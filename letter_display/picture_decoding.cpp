// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_decoding.h"

#include <utility>

namespace {

// a file this large is a photo whose decode needed many times its size in buffers
constexpr std::int64_t largeSource = 256 * 1024;

std::optional<LoadedPicture> decoded(const PictureRequest &request, FileHandle file,
                                     std::stop_token stop)
{
    LoadedPicture picture = decodePicture(std::move(file), request.area, std::move(stop));
    // this thread's heap would keep the buffers of a photo for the next one
    if (request.identity.size > largeSource)
        returnFreedMemory();
    if (picture.stopped)
        return std::nullopt;
    return picture;
}

} // namespace

std::shared_ptr<const FileDecoder<PictureRequest, LoadedPicture>> pictureDecoder()
{
    return std::make_shared<const FileDecoder<PictureRequest, LoadedPicture>>(
        FileDecoder<PictureRequest, LoadedPicture>{
            &decoded, &canStopHalfway, [](const FileHandle &file, const PictureRequest &request) {
                return !isSlowToDecode(file, request.area);
            }});
}
