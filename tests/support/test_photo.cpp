// SPDX-License-Identifier: GPL-3.0-or-later
// test_photo OUT.jpg WIDTHxHEIGHT ORIENTATION: a photo for the shell tests, its upright top half
// red and bottom half blue, stored turned as a camera held sideways stores it.
#include "test_photos.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fputs("usage: test_photo OUT.jpg WIDTHxHEIGHT ORIENTATION\n", stderr);
        return 2;
    }
    const QStringList size = QString::fromLocal8Bit(argv[2]).split(u'x');
    const int orientation = QString::fromLocal8Bit(argv[3]).toInt();
    if (size.size() != 2 || orientation < 1 || orientation > 8) {
        std::fputs("test_photo: bad size or orientation\n", stderr);
        return 2;
    }
    const QImage picture = test_photos::upright({size[0].toInt(), size[1].toInt()});
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(test_photos::jpegWithOrientation(picture, orientation)) < 0) {
        std::fputs("test_photo: cannot write\n", stderr);
        return 1;
    }
    return 0;
}
