// SPDX-License-Identifier: GPL-3.0-or-later
// What decoding one sound file costs in memory: the file decoded COUNT times in a row, as the
// program decodes it at its keys, with the resident size after the first decode and after the
// last, and the peak. A growth between the two is a leak of so much per decode.
//   usage: sound_decode_memory FILE [COUNT]
#include "sound/sound_decoder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace {

// a field of /proc/self/status in kB (VmRSS, VmHWM)
long statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: sound_decode_memory FILE [COUNT]\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    const long count = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 1;
    if (count < 1)
        return 2;
    QElapsedTimer clock;
    long firstRss = 0;
    double firstMs = 0;
    DecodedSound last;
    for (long run = 0; run < count; ++run) {
        clock.start();
        last = decodeSound(file);
        if (run == 0) {
            firstMs = double(clock.nsecsElapsed()) / 1e6;
            firstRss = statusKb("VmRSS");
        }
    }
    const long lastRss = statusKb("VmRSS");
    std::printf("outcome: %s\n",
                last.pcm ? qPrintable(QStringLiteral("%1 s of sound").arg(last.pcm->seconds()))
                         : qPrintable(last.problem));
    std::printf("first decode: %.1f ms\n", firstMs);
    std::printf("resident after the first: %ld kB, after %ld: %ld kB (%+.2f kB a decode)\n",
                firstRss, count, lastRss,
                count > 1 ? double(lastRss - firstRss) / double(count - 1) : 0.0);
    std::printf("peak resident: %ld kB\n", statusKb("VmHWM"));
    return 0;
}
