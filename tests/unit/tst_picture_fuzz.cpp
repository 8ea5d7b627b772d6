// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged, hostile and mislabelled picture files through the program's own loading code: each
// ends with its top left corner shown or with no picture and a reason, within a memory bound.
#include "platform/picture_decoder.h"
#include "platform/picture_memory.h"
#include "support/test_photos.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>

// The largest single allocation the loader asks for, counted by wrapping the C allocator of
// the whole test program, libjpeg's included. Sanitizers bring allocators of their own, and
// ThreadSanitizer's calls malloc before the program's own start, so none is wrapped under them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define COUNTS_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define COUNTS_ALLOCATIONS 0
#endif
#endif
#ifndef COUNTS_ALLOCATIONS
#define COUNTS_ALLOCATIONS 1
#endif

namespace {
std::atomic<bool> countingAllocations{false};
std::atomic<std::size_t> largestAllocation{0};

[[maybe_unused]] void noteAllocation(std::size_t bytes)
{
    if (!countingAllocations.load(std::memory_order_relaxed))
        return;
    std::size_t largest = largestAllocation.load();
    while (bytes > largest && !largestAllocation.compare_exchange_weak(largest, bytes)) {
    }
}
} // namespace

#if COUNTS_ALLOCATIONS
extern "C" {
void *__libc_malloc(std::size_t bytes);
void *__libc_calloc(std::size_t count, std::size_t size);
void *__libc_realloc(void *memory, std::size_t bytes);

void *malloc(std::size_t bytes) noexcept
{
    noteAllocation(bytes);
    return __libc_malloc(bytes);
}

void *calloc(std::size_t count, std::size_t size) noexcept
{
    std::size_t bytes = 0;
    noteAllocation(__builtin_mul_overflow(count, size, &bytes) ? SIZE_MAX : bytes);
    return __libc_calloc(count, size);
}

void *realloc(void *memory, std::size_t bytes) noexcept
{
    noteAllocation(bytes);
    return __libc_realloc(memory, bytes);
}
}
#endif

class TestPictureFuzz : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void damaged_data();
    void damaged();
    void hostileHeadersStayWithinMemory_data();
    void hostileHeadersStayWithinMemory();

private:
    QString write(const QByteArray &content) const;
    static QByteArray encode(bool progressive, const char *format = "JPEG");
    static QByteArray cameraPhoto(const QSize &size);

    const QSize area{400, 600};
    QTemporaryDir folder;
    QByteArray baseline;
    QByteArray progressive;
};

// a picture larger than the area, so that the clip is always at work
QByteArray TestPictureFuzz::encode(bool progressive, const char *format)
{
    QImage image(640, 800, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QPainter painter(&image);
    for (int i = 0; i < 20; ++i)
        painter.fillRect(i * 32, i * 40, 64, 64, QColor::fromHsv(i * 18, 200, 230));
    painter.end();
    if (qstrcmp(format, "JPEG") == 0)
        return test_photos::jpeg(image, {.progressive = progressive});
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

// A camera's progressive JPEG at full colour resolution (4:4:4), the most memory a real photo
// of its size needs to decode; photo-like grain keeps its file as large as a camera's.
QByteArray TestPictureFuzz::cameraPhoto(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(24);
    for (int y = 0; y < size.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] = qRgb(x * 255 / size.width(), y * 255 / size.height(), 128) ^
                     (random.generate() & 0x0F0F0F);
    }

    return test_photos::jpeg(image, {.quality = 90, .progressive = true, .fullColour = true});
}

QString TestPictureFuzz::write(const QByteArray &content) const
{
    static int count = 0;
    const QString path = folder.filePath(QStringLiteral("case%1.jpg").arg(++count));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return path;
}

static qsizetype frameHeader(const QByteArray &jpeg);

void TestPictureFuzz::initTestCase()
{
    QVERIFY(folder.isValid());
    limitPictureReaderMemory();
    baseline = encode(false);
    progressive = encode(true);
    QVERIFY(baseline.size() > 1000 && progressive.size() > 1000 && baseline != progressive);
    // the damaged cases below write into the frame header
    QVERIFY(frameHeader(baseline) > 0 && frameHeader(progressive) > 0);
}

// where the frame header stores height and width
static qsizetype frameHeader(const QByteArray &jpeg)
{
    for (qsizetype i = 2; i + 9 < jpeg.size(); ++i) {
        if (uchar(jpeg[i]) == 0xFF && (uchar(jpeg[i + 1]) == 0xC0 || uchar(jpeg[i + 1]) == 0xC2))
            return i;
    }
    return -1;
}

// a BMP whose header claims the size: Qt's reader takes it from there
static QByteArray bmpWithSize(QByteArray bmp, int width, int height)
{
    for (int i = 0; i < 4; ++i) {
        bmp[18 + i] = char(width >> (8 * i));
        bmp[22 + i] = char(height >> (8 * i));
    }
    return bmp;
}

static QByteArray withSize(QByteArray jpeg, int width, int height)
{
    const qsizetype at = frameHeader(jpeg);
    jpeg[at + 5] = char(height >> 8);
    jpeg[at + 6] = char(height);
    jpeg[at + 7] = char(width >> 8);
    jpeg[at + 8] = char(width);
    return jpeg;
}

// the first scan written again and again after itself
void TestPictureFuzz::damaged_data()
{
    QTest::addColumn<QByteArray>("content");
    for (const auto &[name, jpeg] :
         {std::pair{"baseline", baseline}, {"progressive", progressive}}) {
        QTest::addRow("%s whole", name) << jpeg;
        const qsizetype step = qMax<qsizetype>(1, jpeg.size() / 120);
        for (qsizetype length = 0; length < jpeg.size(); length += step)
            QTest::addRow("%s cut at %lld", name, qlonglong(length)) << jpeg.left(length);

        QRandomGenerator random(2026);
        for (int round = 0; round < 150; ++round) {
            QByteArray flipped = jpeg;
            const int flips = 1 + random.bounded(8);
            for (int i = 0; i < flips; ++i)
                flipped[2 + random.bounded(int(jpeg.size()) - 2)] ^= char(1 << random.bounded(8));
            QTest::addRow("%s flipped %d", name, round) << flipped;
        }

        const qsizetype frame = frameHeader(jpeg);
        QByteArray marker = jpeg;
        marker[frame + 1] = char(0xC3); // lossless
        QTest::addRow("%s as a lossless frame", name) << marker;
        marker[frame + 1] = char(0xCF); // arithmetic coding, lossless
        QTest::addRow("%s as an arithmetic frame", name) << marker;
        QByteArray length = jpeg;
        length[frame + 2] = char(0xFF);
        QTest::addRow("%s frame length too long", name) << length;
        length[frame + 3] = char(0x00);
        length[frame + 2] = char(0x00);
        QTest::addRow("%s frame length zero", name) << length;
        QTest::addRow("%s no frame", name) << QByteArray(jpeg).remove(frame, 2);
        QTest::addRow("%s zero size", name) << withSize(jpeg, 0, 0);
        QTest::addRow("%s one pixel wide and very tall", name) << withSize(jpeg, 1, 65500);
        QTest::addRow("%s very wide and one pixel tall", name) << withSize(jpeg, 65500, 1);
        QTest::addRow("%s without its end", name) << jpeg.left(jpeg.size() - 2);
        QTest::addRow("%s start twice", name) << QByteArray("\xFF\xD8") + jpeg;
    }
    QTest::newRow("png named jpg") << encode(false, "PNG");
    QTest::newRow("bmp named jpg") << encode(false, "BMP");
    QTest::newRow("text named jpg") << QByteArray("Slike za otroke\n");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("start of a jpeg only") << QByteArray("\xFF\xD8");
    QTest::newRow("start of a jpeg and a marker") << QByteArray("\xFF\xD8\xFF");
    QTest::newRow("zeros") << QByteArray(4096, '\0');

    // inputs the fuzzer once found to break the loader
    const QDir regressions(QStringLiteral(FUZZ_REGRESSIONS));
    const QStringList found = regressions.entryList(QDir::Files);
    QVERIFY(!found.isEmpty());
    for (const QString &name : found) {
        QFile file(regressions.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTest::addRow("fuzzer found %s", qPrintable(name)) << file.readAll();
    }
}

void TestPictureFuzz::damaged()
{
    QFETCH(QByteArray, content);
    const LoadedPicture loaded = loadPicture(write(content), area);
    if (loaded.image.isNull()) {
        QVERIFY(loaded.problem != PictureProblem::None);
    } else {
        QVERIFY(loaded.image.width() <= area.width() && loaded.image.height() <= area.height());
        QCOMPARE(loaded.problem, PictureProblem::None);
    }
}

void TestPictureFuzz::hostileHeadersStayWithinMemory_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<PictureProblem>("problem");
    // a baseline picture is read row by row, so only its first rows cost anything
    QTest::newRow("baseline claiming 65500 x 65500")
        << withSize(baseline, 65500, 65500) << true << PictureProblem::None;
    // a progressive one would need every coefficient of the whole picture at once
    QTest::newRow("progressive claiming 65500 x 65500")
        << withSize(progressive, 65500, 65500) << false << PictureProblem::TooLarge;
    QTest::newRow("progressive claiming 30000 x 30000")
        << withSize(progressive, 30000, 30000) << false << PictureProblem::TooLarge;
    QTest::newRow("progressive of a few kB claiming 100 megapixels")
        << withSize(progressive, 10000, 10000) << false << PictureProblem::TooLarge;
    // each scan costs a pass over the whole picture
    QTest::newRow("thousands of scans")
        << test_photos::withRepeatedScan(progressive, 3000) << false << PictureProblem::Damaged;
    // Qt's readers are held to the same bound, on their header's word
    QTest::newRow("BMP of a few kB claiming 12000 x 12000")
        << bmpWithSize(encode(false, "BMP"), 12000, 12000) << false << PictureProblem::TooLarge;
    // a real camera's photo needs more than Qt's default limit of 128 MB, and must show
    QTest::newRow("24-megapixel progressive 4:4:4 photo")
        << cameraPhoto({6000, 4000}) << true << PictureProblem::None;
}

void TestPictureFuzz::hostileHeadersStayWithinMemory()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, shown);
    QFETCH(PictureProblem, problem);
    if (!COUNTS_ALLOCATIONS)
        QSKIP("the sanitizer's allocator cannot be counted");
    const QString path = write(content);
    largestAllocation = 0;
    countingAllocations = true;
    const LoadedPicture loaded = loadPicture(path, area);
    countingAllocations = false;
    QVERIFY2(!loaded.image.isNull() == shown, qPrintable(loaded.detail));
    if (shown)
        QCOMPARE(loaded.image.size(), area);
    QCOMPARE(loaded.problem, problem);
    // the bound for a file of this size; asked for, not only touched
    const auto limit = std::size_t(pictureMemoryBound(QFileInfo(path).size()));
    QVERIFY2(largestAllocation > 0 && largestAllocation <= limit,
             qPrintable(QStringLiteral("asked for %1 bytes at once").arg(largestAllocation)));
}

QTEST_GUILESS_MAIN(TestPictureFuzz)
#include "tst_picture_fuzz.moc"
