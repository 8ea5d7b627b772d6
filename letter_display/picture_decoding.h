// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "key_files/decode_scheduler.h"
#include "platform/file_access.h"
#include "platform/picture_decoder.h"

#include <QSize>
#include <QString>

#include <memory>

// One picture to decode: the file, the state it was opened in and the area it is shown in.
struct PictureRequest
{
    QString file;
    FileIdentity identity;
    QSize area;

    friend bool operator==(const PictureRequest &, const PictureRequest &) = default;
};

using PictureOutcome = DecodeOutcome<PictureRequest, LoadedPicture>;
using PictureDecodes = DecodeScheduler<PictureRequest, LoadedPicture>;

// What the decode lanes need of pictures: the decoder of platform/, which a JPEG's decode stops
// within a row of blocks, and which pictures are worth decoding ahead.
std::shared_ptr<const FileDecoder<PictureRequest, LoadedPicture>> pictureDecoder();
