// SPDX-License-Identifier: GPL-3.0-or-later
// The fixture library's photos for the shell tests:
//   test_photo OUT.jpg WIDTHxHEIGHT ORIENTATION   a photo whose upright top half is red and bottom
//                                                 half blue, stored turned as a camera held that
//                                                 way stores it, with its EXIF orientation (1-8)
//   test_photo exif IN.jpg OUT.jpg ORIENTATION [MM|II]
//                                                 IN with an EXIF orientation tag added right after
//                                                 its start, its numbers big-endian (MM, unless
//                                                 told) or little-endian (II)
//   test_photo claiming OUT.jpg WIDTHxHEIGHT      a baseline JPEG of a few bytes whose header
//                                                 claims a picture of that size
#include "test_photos.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace {

std::optional<int> orientationOf(const char *argument)
{
    bool number = false;
    const int orientation = QString::fromLocal8Bit(argument).toInt(&number);
    if (!number || orientation < 1 || orientation > 8)
        return std::nullopt;
    return orientation;
}

int written(const char *path, const QByteArray &content)
{
    QFile out(QString::fromLocal8Bit(path));
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size()) {
        std::fprintf(stderr, "test_photo: cannot write %s\n", path);
        return 1;
    }
    return 0;
}

int usage()
{
    std::fputs("usage: test_photo OUT.jpg WIDTHxHEIGHT ORIENTATION\n"
               "       test_photo exif IN.jpg OUT.jpg ORIENTATION [MM|II]\n"
               "       test_photo claiming OUT.jpg WIDTHxHEIGHT\n",
               stderr);
    return 2;
}

int withExif(int argc, char *argv[])
{
    const std::optional<int> orientation = orientationOf(argv[4]);
    const QString order = argc == 6 ? QString::fromLocal8Bit(argv[5]) : QStringLiteral("MM");
    if (!orientation || (order != u"MM" && order != u"II"))
        return usage();
    QFile in(QString::fromLocal8Bit(argv[2]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "test_photo: cannot read %s\n", argv[2]);
        return 1;
    }
    const auto byteOrder =
        order == u"MM" ? test_photos::ByteOrder::BigEndian : test_photos::ByteOrder::LittleEndian;
    return written(argv[3], test_photos::withSegments(
                                in.readAll(), test_photos::exifSegment(*orientation, byteOrder)));
}

} // namespace

int main(int argc, char *argv[])
{
    if ((argc == 5 || argc == 6) && QByteArray(argv[1]) == "exif")
        return withExif(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "claiming") {
        const QStringList claimed = QString::fromLocal8Bit(argv[3]).split(u'x');
        if (claimed.size() != 2)
            return usage();
        return written(argv[2],
                       test_photos::baselineClaiming(claimed[0].toInt(), claimed[1].toInt()));
    }
    if (argc != 4)
        return usage();
    const QStringList size = QString::fromLocal8Bit(argv[2]).split(u'x');
    const std::optional<int> orientation = orientationOf(argv[3]);
    if (size.size() != 2 || !orientation)
        return usage();
    const QImage picture = test_photos::upright({size[0].toInt(), size[1].toInt()});
    return written(argv[1], test_photos::jpegWithOrientation(picture, *orientation));
}
