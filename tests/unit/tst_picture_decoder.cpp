// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/picture_decoder.h"
#include "platform/picture_memory.h"
#include "support/colours.h"

#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <limits>
#include <stop_token>
#include <utility>

#include <unistd.h>

// Pictures the test draws itself, and files that only look like pictures.
class TestPictureDecoder : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots in the order declared, with initTestCase once before the
    // rest. A slot whose name ends in _data is not a test itself: it supplies the rows for the
    // test of the same name, wherever the two are declared.
    void initTestCase();
    void shownPart_data();
    void shownPart();
    void noPicture_data();
    void noPicture();
    void formatsOfThePlugins_data();
    void memoryBound_data();
    void memoryBound();
    void formatsOfThePlugins();
    void sizeAndStop_data();
    void sizeAndStop();
    void slowToDecode_data();
    void slowToDecode();

private:
    // Only joins the paths and does not look at the disk, so the rows can also name files that are
    // not there, such as none.jpg.
    QString at(const QString &name) const { return folder.filePath(name); }
    void write(const QString &name, const QByteArray &content) const;

    // quarters() paints its red over the same 400 x 600 pixels, so the two sizes must change
    // together or the blue would show inside the area.
    const QSize area{400, 600};
    // Filled by initTestCase and shared by the rows that follow; the folder is removed with the
    // test object.
    QTemporaryDir folder;
};

// red where the area shows it, blue beyond its right and bottom edges
static QImage quarters(const QSize &size)
{
    // The image starts uninitialised, so the blue fill comes first and covers it whole. At 420 x
    // 620 the red then leaves a blue strip of 20 pixels at the right and at the bottom.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The painter is a temporary that ends with this statement, so it has let go of the image
    // before the image is returned.
    QPainter(&image).fillRect(0, 0, 400, 600, Qt::red);
    return image;
}

// Returns void because QVERIFY leaves the function with a plain return when it fails. The file is
// flushed and closed when it goes out of scope, so the content is on disk for the caller.
void TestPictureDecoder::write(const QString &name, const QByteArray &content) const
{
    QFile file(at(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

void TestPictureDecoder::initTestCase()
{
    QVERIFY(folder.isValid());
    QVERIFY(quarters({1200, 900}).save(at("large.jpg"), "JPEG"));
    QVERIFY(quarters({420, 620}).save(at("slightly large.jpg"), "JPEG"));
    QImage small(100, 50, QImage::Format_RGB32);
    small.fill(Qt::green);
    QVERIFY(small.save(at("small.jpg"), "JPEG"));
    // The format given here overrides the one the suffix would choose, so the file holds PNG data
    // under a .jpg name.
    QVERIFY(small.save(at("png named jpg.jpg"), "PNG"));
    write("text.jpg", "this is a note, not a picture\n");
    // Opening for writing creates the file even with nothing to write, which leaves a file of zero
    // bytes rather than a missing one.
    write("empty.jpg", {});
    QFile large(at("large.jpg"));
    QVERIFY(large.open(QIODevice::ReadOnly));
    // Forty bytes keep the signature at the start, so the file is still recognised as a JPEG, but
    // they end before its header is complete.
    write("cut header.jpg", large.read(40));
    QVERIFY(QDir(folder.path()).mkdir("folder.jpg"));
}

void TestPictureDecoder::shownPart_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("larger than the area: its top left")
        << "large.jpg" << QSize(400, 600) << QColor(Qt::red);
    // Tells a cut from a scaled picture. Shrunk from 420 to 400 pixels the red would end near x =
    // 381, and the corner sampled at (388, 588) would be blue; cut at the top left it stays red.
    QTest::newRow("a little larger") << "slightly large.jpg" << QSize(400, 600) << QColor(Qt::red);
    QTest::newRow("smaller: whole") << "small.jpg" << QSize(100, 50) << QColor(Qt::green);
    QTest::newRow("read by content, not by name")
        << "png named jpg.jpg" << QSize(100, 50) << QColor(Qt::green);
}

void TestPictureDecoder::shownPart()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(QColor, colour);
    const LoadedPicture loaded = loadPicture(at(name), area);
    QVERIFY2(!loaded.image.isNull(), qPrintable(loaded.detail));
    QCOMPARE(loaded.image.size(), size);
    // JPEG colours are near, not exact, and bleed a few pixels across an edge
    for (const QPoint corner : {QPoint(0, 0), QPoint(size.width() - 12, size.height() - 12)}) {
        // The second point is 12 pixels in from the far corner: (388, 588) in a full area, (88,
        // 38) in the small picture of 100 x 50.
        const QColor seen = loaded.image.pixelColor(corner);
        QVERIFY2(test_photos::near(seen, colour), qPrintable(seen.name()));
    }
    QCOMPARE(loaded.problem, PictureProblem::None);
}

void TestPictureDecoder::noPicture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<PictureProblem>("problem");
    QTest::newRow("missing") << "none.jpg" << area << PictureProblem::Missing;
    // empty.jpg exists, but one level up, and no Slike folder is made here: a missing folder on
    // the way counts as a missing file.
    QTest::newRow("no folder") << "Slike/empty.jpg" << area << PictureProblem::Missing;
    QTest::newRow("a folder") << "folder.jpg" << area << PictureProblem::NotARegularFile;
    QTest::newRow("text") << "text.jpg" << area << PictureProblem::UnknownFormat;
    QTest::newRow("empty") << "empty.jpg" << area << PictureProblem::UnknownFormat;
    // an empty area would otherwise copy the whole picture
    QTest::newRow("no area") << "large.jpg" << QSize(0, 600) << PictureProblem::NoArea;
    // QSize() is -1 x -1. The file is a good picture that shownPart displays, so only the area can
    // be the reason for the refusal.
    QTest::newRow("invalid area") << "small.jpg" << QSize() << PictureProblem::NoArea;
}

void TestPictureDecoder::noPicture()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(PictureProblem, problem);
    const LoadedPicture loaded = loadPicture(at(name), size);
    QVERIFY(loaded.image.isNull());
    QCOMPARE(loaded.problem, problem);
    // A refusal has to come with words as well as a problem code, whatever the row.
    QVERIFY(!loaded.detail.isEmpty());
}

// WebP from a browser and TIFF from a scanner, saved under a .jpg name: read by their content
void TestPictureDecoder::formatsOfThePlugins_data()
{
    QTest::addColumn<QByteArray>("format");
    // The list depends on the plugins installed where the test runs. Skipping here, in the data
    // function, skips the whole test instead of failing it.
    const QList<QByteArray> known = QImageWriter::supportedImageFormats();
    if (!known.contains("webp") || !known.contains("tiff"))
        QSKIP("Qt's image format plugins (qt6-image-formats-plugins) are missing");
    QTest::newRow("WebP") << QByteArray("webp");
    QTest::newRow("TIFF") << QByteArray("tiff");
}

void TestPictureDecoder::formatsOfThePlugins()
{
    QFETCH(QByteArray, format);
    const QString name = QString::fromLatin1(format) + QStringLiteral(" named jpg.jpg");
    QImageWriter writer(at(name), format);
    // Full quality, because the colours below are compared exactly and not by nearness as for
    // JPEG.
    writer.setQuality(100);
    QVERIFY2(writer.write(quarters({600, 800})), qPrintable(writer.errorString()));
    const LoadedPicture loaded = loadPicture(at(name), area);
    QVERIFY2(!loaded.image.isNull(), qPrintable(loaded.detail));
    QCOMPARE(loaded.image.size(), area);
    QCOMPARE(loaded.image.pixelColor(0, 0), QColor(Qt::red));
    // The last pixel of the area. The blue begins at x = 400 and y = 600, so a cut that is off by
    // one pixel is caught here.
    QCOMPARE(loaded.image.pixelColor(399, 599), QColor(Qt::red));
}

void TestPictureDecoder::memoryBound_data()
{
    // A qint64, so that the products below have the exact type of their column.
    constexpr qint64 mebibyte = 1024 * 1024;
    QTest::addColumn<qint64>("fileBytes");
    QTest::addColumn<qint64>("bound");
    QTest::newRow("empty file: the floor") << qint64(0) << 128 * mebibyte;
    QTest::newRow("a phone's 1 MB photo: the floor") << qint64(1'000'000) << 128 * mebibyte;
    // a camera's 24-megapixel 4:4:4 progressive photo needs 144 MB
    QTest::newRow("a camera's 5 MB photo") << qint64(5'000'000) << qint64(480'000'000);
    // The rows fit 96 bytes of memory for a byte of file, between the two limits: 1,000,000 gives
    // 96,000,000, under the floor of 134,217,728; 5,000,000 gives 480,000,000; 7,000,000 gives
    // 672,000,000, just over the ceiling of 671,088,640.
    QTest::newRow("7 MB and more: the ceiling") << qint64(7'000'000) << 640 * mebibyte;
    QTest::newRow("a huge file: the ceiling, no overflow")
        << std::numeric_limits<qint64>::max() << 640 * mebibyte;
    // A negative size must not turn into a negative bound.
    QTest::newRow("a size the system could not tell: the floor") << qint64(-1) << 128 * mebibyte;
}

void TestPictureDecoder::memoryBound()
{
    QFETCH(qint64, fileBytes);
    QFETCH(qint64, bound);
    QCOMPARE(pictureMemoryBound(fileBytes), bound);
    QCOMPARE(pictureMemoryCeiling(), 640 * 1024 * 1024);
}

// A picture that would show, padded with zeros (a sparse file, so nothing is written) to the size
// given: past the ceiling it is refused from its size alone; a decode asked to stop gives none.
void TestPictureDecoder::sizeAndStop_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("progressive");
    QTest::addColumn<qint64>("fileBytes"); // 0: as written
    QTest::addColumn<bool>("stopFirst");
    QTest::addColumn<PictureProblem>("problem");
    QTest::addColumn<bool>("stopped");
    // Asked from the program, so that the first two rows stay exactly on either side of the limit
    // if it changes.
    const qint64 ceiling = pictureMemoryCeiling();
    QTest::newRow("JPEG at the ceiling: shown")
        << "JPEG" << false << ceiling << false << PictureProblem::None << false;
    QTest::newRow("JPEG one byte past the ceiling: refused")
        << "JPEG" << false << ceiling + 1 << false << PictureProblem::TooLarge << false;
    // The cast comes before the shift because 8 << 30 does not fit in an int.
    QTest::newRow("PNG of 8 GB: refused")
        << "PNG" << false << (qint64(8) << 30) << false << PictureProblem::TooLarge << false;
    // A stopped decode reports Damaged like a broken file; the stopped flag is what tells the two
    // apart.
    QTest::newRow("progressive JPEG, stopped before its first scan")
        << "JPEG" << true << qint64(0) << true << PictureProblem::Damaged << true;
    QTest::newRow("baseline JPEG, stopped before its first row")
        << "JPEG" << false << qint64(0) << true << PictureProblem::Damaged << true;
    QTest::newRow("progressive JPEG, never stopped")
        << "JPEG" << true << qint64(0) << false << PictureProblem::None << false;
}

void TestPictureDecoder::sizeAndStop()
{
    QFETCH(QString, format);
    QFETCH(bool, progressive);
    QFETCH(qint64, fileBytes);
    QFETCH(bool, stopFirst);
    QFETCH(PictureProblem, problem);
    QFETCH(bool, stopped);
    // One name serves all rows. Writing the picture anew cuts the file back, so the padding of one
    // row does not reach the next.
    const QString name = at(QStringLiteral("padded.jpg"));
    QImageWriter writer(name, format.toLatin1());
    writer.setProgressiveScanWrite(progressive);
    QVERIFY(writer.write(quarters({1200, 900})));
    if (fileBytes > 0)
        QCOMPARE(::truncate(name.toUtf8().constData(), fileBytes), 0);

    // The stop is requested before the decode begins, so the result does not depend on timing.
    std::stop_source stop;
    if (stopFirst)
        stop.request_stop();
    const LoadedPicture loaded = decodePicture(openRegularFile(name), area, stop.get_token());
    QCOMPARE(loaded.problem, problem);
    QCOMPARE(loaded.stopped, stopped);
    QCOMPARE(loaded.image.isNull(), problem != PictureProblem::None);
}

// Which files the idle decode ahead takes: those whose corner takes longer than a frame. The
// header is read from the decoder's own handle, which must be left where its decode starts.
void TestPictureDecoder::slowToDecode_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("slow");
    QTest::addColumn<PictureProblem>("problem"); // the decode's after it
    QTest::newRow("JPEG larger than the area") << "large.jpg" << true << PictureProblem::None;
    QTest::newRow("JPEG a little larger") << "slightly large.jpg" << true << PictureProblem::None;
    QTest::newRow("JPEG within the area") << "small.jpg" << false << PictureProblem::None;
    // This picture is only 100 x 50 and would fit the area, yet counts as slow: for a PNG the size
    // does not decide.
    QTest::newRow("PNG, whatever its size") << "png named jpg.jpg" << true << PictureProblem::None;
    // libjpeg's reason is the decoder's to give, at once
    QTest::newRow("JPEG whose header is cut short")
        << "cut header.jpg" << false << PictureProblem::Damaged;
}

void TestPictureDecoder::slowToDecode()
{
    QFETCH(QString, name);
    QFETCH(bool, slow);
    QFETCH(PictureProblem, problem);
    FileHandle file = openRegularFile(at(name));
    QVERIFY(file.isOpen());
    // Has to come before the move below, which gives the handle away. Decoding from the same
    // handle afterwards shows that the look at the header left it usable.
    QCOMPARE(isSlowToDecode(file, area), slow);
    const LoadedPicture loaded = decodePicture(std::move(file), area);
    // Written as a condition instead of QCOMPARE so that a failure prints the decoder's own
    // reason.
    QVERIFY2(loaded.problem == problem, qPrintable(loaded.detail));
    QCOMPARE(loaded.image.isNull(), problem != PictureProblem::None);
}

QTEST_GUILESS_MAIN(TestPictureDecoder)
#include "tst_picture_decoder.moc"
