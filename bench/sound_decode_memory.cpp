// SPDX-License-Identifier: GPL-3.0-or-later
// What decoding one sound file costs in memory: the file decoded COUNT times in a row, as the
// program decodes it at its keys, with the resident size after the first decode and after the
// last, and the peak. A growth between the two is a leak of so much per decode. With STOP_MS,
// each decode is asked to stop that long after it starts, as a later key asks, and the time
// from the ask to the decode's end is told: what a decode keeps a later key or the hot spot
// waiting.
//   usage: sound_decode_memory FILE [COUNT [STOP_MS]]
#include "sound/sound_decoder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stop_token>
#include <thread>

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
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: sound_decode_memory FILE [COUNT [STOP_MS]]\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    const long count = argc >= 3 ? std::strtol(argv[2], nullptr, 10) : 1;
    const long stopMs = argc == 4 ? std::strtol(argv[3], nullptr, 10) : -1;
    if (count < 1)
        return 2;
    double longestStopMs = 0;
    QElapsedTimer clock;
    long firstRss = 0;
    double firstMs = 0;
    DecodedSound last;
    for (long run = 0; run < count; ++run) {
        clock.start();
        std::stop_source stop;
        std::jthread asker;
        std::chrono::steady_clock::time_point asked;
        if (stopMs >= 0)
            asker = std::jthread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(stopMs));
                asked = std::chrono::steady_clock::now();
                stop.request_stop();
            });
        last = decodeSound(file, {}, {}, stop.get_token());
        if (stopMs >= 0 && stop.stop_requested()) {
            const std::chrono::duration<double, std::milli> taken =
                std::chrono::steady_clock::now() - asked;
            longestStopMs = std::max(longestStopMs, taken.count());
        }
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
    if (stopMs >= 0)
        std::printf("longest from the stop asked to the decode's end: %.1f ms\n", longestStopMs);
    return 0;
}
