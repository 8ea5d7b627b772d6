// SPDX-License-Identifier: GPL-3.0-or-later
// What a key press costs when its picture is under another name, in a folder of many files: the
// one listing, then each key, which only looks at the folder's times.
//   usage: names_bench [FILES] [KEYS]
#include "letter_display/picture_folder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const int files = arguments.size() > 1 ? arguments[1].toInt() : 5000;
    const int keys = arguments.size() > 2 ? arguments[2].toInt() : 100000;

    QTemporaryDir folder;
    for (int i = 0; i < files; ++i)
        QFile(folder.filePath(QStringLiteral("IMG_%1.JPG").arg(i))).open(QIODevice::WriteOnly);
    QFile(folder.filePath(QStringLiteral("A.JPG"))).open(QIODevice::WriteOnly);
    // a folder filled a while ago, so that its listing is trusted from the first key on
    timespec past[2]{};
    ::clock_gettime(CLOCK_REALTIME, &past[0]);
    past[0].tv_sec -= 3600;
    past[1] = past[0];
    ::utimensat(AT_FDCWD, folder.path().toUtf8().constData(), past, 0);

    PictureFolder pictures(folder.path());
    QElapsedTimer timer;
    timer.start();
    pictures.open(u'a');
    const double first = timer.nsecsElapsed() / 1000.0;
    timer.restart();
    for (int i = 0; i < keys; ++i) {
        pictures.open(u'a');
        pictures.open(u'x');
    }
    const double each = timer.nsecsElapsed() / 1000.0 / (2.0 * keys);
    std::printf("%d files: first key (listing) %.0f us; then %.2f us a key, %d listing(s)\n", files,
                first, each, pictures.listings());
    return 0;
}
