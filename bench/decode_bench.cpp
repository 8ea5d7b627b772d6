// SPDX-License-Identifier: GPL-3.0-or-later
// How long a key press spends decoding its picture: the program's loader, which decodes only the
// shown corner, against Qt's reader with a clip and Qt's reader decoding the whole picture.
//   usage: decode_bench [ROUNDS]
#include "platform/picture_decoder.h"
#include "platform/picture_memory.h"
#include "support/test_photos.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <sys/resource.h>

namespace {

const QSize area(400, 600);

// something like a photo: soft shapes with grain, which JPEG cannot squeeze to nothing
QString writePhoto(const QTemporaryDir &folder, const QSize &size, bool progressive)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(90, 140, 200));
    QPainter painter(&image);
    QRandomGenerator random(7);
    for (int i = 0; i < 400; ++i) {
        painter.setBrush(QColor::fromHsv(random.bounded(360), 120, 220));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPoint(random.bounded(size.width()), random.bounded(size.height())),
                            random.bounded(40, 400), random.bounded(40, 400));
    }
    painter.end();
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] ^= random.generate() & 0x070707;
    }
    const QString path = folder.filePath(QStringLiteral("%1x%2%3.jpg")
                                             .arg(size.width())
                                             .arg(size.height())
                                             .arg(progressive ? "p" : ""));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(test_photos::jpeg(image, {.quality = 90, .progressive = progressive})) < 0)
        return QString();
    return path;
}

// a copy of the JPEG at path that says, in EXIF, it is stored turned: orientation 6 keeps the
// bottom rows, which sequential files must entropy decode all the way to
QString turnedCopy(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray jpeg = file.readAll();
    const QString turned = path.chopped(4) + QStringLiteral("-turned.jpg");
    QFile out(turned);
    if (!out.open(QIODevice::WriteOnly))
        return QString();
    out.write(test_photos::withSegments(jpeg, test_photos::exifSegment(6)));
    return turned;
}

// the median of the rounds, in milliseconds
double median(int rounds, const std::function<QImage()> &decode)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        const QImage image = decode();
        times.push_back(timer.nsecsElapsed() / 1e6);
        if (image.isNull())
            std::fprintf(stderr, "decode_bench: no picture\n");
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    limitPictureReaderMemory();
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    QTemporaryDir folder;

    std::printf("%-22s %12s %12s %14s %14s\n", "picture", "corner (ms)", "turned (ms)",
                "Qt clip (ms)", "Qt whole (ms)");
    for (const auto &[size, progressive] : {std::pair{QSize(400, 600), false},
                                            {QSize(1600, 1200), false},
                                            {QSize(6000, 4000), false},
                                            {QSize(6000, 4000), true}}) {
        const QString path = writePhoto(folder, size, progressive);
        const double corner = median(rounds, [&] { return loadPicture(path, area).image; });
        const QString turned = turnedCopy(path);
        const double turnedCorner = median(rounds, [&] { return loadPicture(turned, area).image; });
        const double qtClip = median(rounds, [&] {
            QImageReader reader(path);
            reader.setClipRect(QRect(QPoint(0, 0), reader.size().boundedTo(area)));
            return reader.read();
        });
        const double qtWhole = median(rounds, [&] { return QImageReader(path).read(); });
        const QString name = QStringLiteral("%1 x %2%3")
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(progressive ? " progressive" : "");
        std::printf("%-22s %12.2f %12.2f %14.2f %14.2f\n", qPrintable(name), corner, turnedCorner,
                    qtClip, qtWhole);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory: %ld MB\n", usage.ru_maxrss / 1024);
}
