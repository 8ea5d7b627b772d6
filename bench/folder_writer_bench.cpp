// SPDX-License-Identifier: GPL-3.0-or-later
// Keys while another program keeps changing a large picture folder: a writer thread adds or
// removes a file every 0.25 s in a folder of FILES files, while the GUI thread takes a key every
// 20 ms (a under another name, A.JPG; b under its own; x with none, the placeholder). Prints each
// key's time on the GUI thread and, for a key whose picture came later, until it came; how many
// keys showed their picture at the key; and the longest the GUI thread's event loop was held up.
//   usage: folder_writer_bench [FILES] [SECONDS]
#include "letter_display/letter_display.h"
#include "platform/picture_memory.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

struct Times
{
    std::vector<double> ms;
    void add(double value) { ms.push_back(value); }
    double at(double fraction)
    {
        if (ms.empty())
            return 0;
        std::sort(ms.begin(), ms.end());
        const auto index = static_cast<std::size_t>(fraction * double(ms.size() - 1) + 0.5);
        return ms[index];
    }
};

void writePicture(const QString &path, QColor colour)
{
    QImage image(400, 600, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path, "JPEG");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    limitPictureReaderMemory();
    const QStringList arguments = QCoreApplication::arguments();
    const int files = arguments.size() > 1 ? arguments[1].toInt() : 20000;
    const int seconds = arguments.size() > 2 ? arguments[2].toInt() : 10;

    QTemporaryDir root;
    const QString slike = root.filePath(QStringLiteral("Slike"));
    QDir().mkpath(slike);
    for (int i = 0; i < files; ++i)
        QFile(slike + QStringLiteral("/IMG_%1.JPG").arg(i)).open(QIODevice::WriteOnly);
    writePicture(slike + QStringLiteral("/A.JPG"), Qt::green);
    writePicture(slike + QStringLiteral("/b.jpg"), Qt::yellow);
    writePicture(slike + QStringLiteral("/empty.jpg"), Qt::blue);

    std::atomic<bool> writing{true};
    std::atomic<int> changes{0};
    std::thread writer([&] {
        const QByteArray added = (slike + QStringLiteral("/writer.JPG")).toUtf8();
        bool present = false;
        while (writing) {
            if (present)
                std::remove(added.constData());
            else
                QFile(QString::fromUtf8(added)).open(QIODevice::WriteOnly);
            present = !present;
            ++changes;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
    });

    LetterDisplay display(QSize(400, 600), nullptr, slike);
    display.setPictureArea(QSize(400, 600));
    Times onGuiThread, untilShown;
    QElapsedTimer sinceKey;
    bool waiting = false;
    int shownAtKey = 0;
    QObject::connect(&display, &LetterDisplay::pictureReady, [&](const PictureShown &) {
        if (waiting)
            untilShown.add(double(sinceKey.nsecsElapsed()) / 1e6);
        waiting = false;
    });
    const QString keys = QStringLiteral("abx");
    int next = 0;
    QTimer typing;
    typing.setInterval(20);
    QObject::connect(&typing, &QTimer::timeout, [&] {
        sinceKey.start();
        const std::optional<KeyShown> shown = display.keyPress(keys.at(next++ % keys.size()));
        const double ms = double(sinceKey.nsecsElapsed()) / 1e6;
        onGuiThread.add(ms);
        waiting = shown && !shown->picture;
        if (!waiting) {
            untilShown.add(ms);
            ++shownAtKey;
        }
    });
    // the event loop's heartbeat: how late a 1 ms timer comes is how long the loop was held
    Times heartbeat;
    QElapsedTimer beat;
    QTimer pulse;
    pulse.setInterval(1);
    QObject::connect(&pulse, &QTimer::timeout, [&] {
        if (beat.isValid())
            heartbeat.add(double(beat.nsecsElapsed()) / 1e6);
        beat.start();
    });
    typing.start();
    pulse.start();
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    app.exec();
    writing = false;
    writer.join();

    std::printf("%d files, a change every 0.25 s (%d changes), %zu keys in %d s\n", files,
                changes.load(), onGuiThread.ms.size(), seconds);
    std::printf("key on the GUI thread:   median %.3f ms, p99 %.3f ms, max %.3f ms\n",
                onGuiThread.at(0.5), onGuiThread.at(0.99), onGuiThread.at(1));
    std::printf("key until its picture:   median %.3f ms, p99 %.3f ms, max %.3f ms\n",
                untilShown.at(0.5), untilShown.at(0.99), untilShown.at(1));
    std::printf("shown at the key:        %d of %zu keys\n", shownAtKey, onGuiThread.ms.size());
    std::printf("event loop held up:      p99 %.3f ms, max %.3f ms (a 1 ms timer)\n",
                heartbeat.at(0.99), heartbeat.at(1));
    return 0;
}
