// SPDX-License-Identifier: GPL-3.0-or-later
// Photos stored turned or mirrored, with the EXIF orientation tag that says so: each shows upright,
// its top left corner at natural size, as an upright photo of the same scene would.
#include "platform/exif_orientation.h"
#include "platform/picture_decoder.h"
#include "platform/picture_memory.h"
#include "support/colours.h"
#include "support/test_photos.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// the upright scene: cells of 100 x 100 pixels, each of its own colour, so that every cell of
// the shown corner tells where it came from
constexpr int cell = 100;
const QSize scene(1000, 1400);
const QSize area(400, 600);

QColor colourOfCell(int column, int row)
{
    return QColor(column * 25, row * 18, (column + row) % 2 ? 210 : 40);
}

QColor sceneColour(int x, int y)
{
    return colourOfCell(x / cell, y / cell);
}

// where the stored pixel (x, y) of a picture stored at size w x h shows in the upright scene, as
// the EXIF standard defines each orientation
QPoint uprightPoint(int orientation, int x, int y, int w, int h)
{
    switch (orientation) {
    case 2:
        return {w - 1 - x, y};
    case 3:
        return {w - 1 - x, h - 1 - y};
    case 4:
        return {x, h - 1 - y};
    case 5:
        return {y, x};
    case 6:
        return {h - 1 - y, x};
    case 7:
        return {h - 1 - y, w - 1 - x};
    case 8:
        return {y, w - 1 - x};
    default:
        return {x, y};
    }
}

// the scene as a camera holding it in that orientation stores it
QImage storedScene(int orientation)
{
    const QSize size = orientation >= 5 ? scene.transposed() : scene;
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const QPoint at = uprightPoint(orientation, x, y, size.width(), size.height());
            row[x] = sceneColour(at.x(), at.y()).rgb();
        }
    }
    return image;
}

// a JPEG segment, whose length is big-endian whatever its content's byte order
QByteArray segment(char marker, const QByteArray &content)
{
    const int length = int(content.size()) + 2;
    return QByteArray("\xFF") + marker + char(length >> 8) + char(length) + content;
}

} // namespace

class TestOrientation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fixtureStoresAsCameras();
    void shownUpright_data();
    void shownUpright();
    void regionOfCorner_data();
    void regionOfCorner();

private:
    QTemporaryDir folder;
};

void TestOrientation::initTestCase()
{
    QVERIFY(folder.isValid());
    limitPictureReaderMemory();
}

// the fixture library's stored photos agree with this test's own reading of each orientation,
// mirrors included, so that no row below is a wrong fixture passing by chance
void TestOrientation::fixtureStoresAsCameras()
{
    QImage upright(scene, QImage::Format_RGB32);
    for (int y = 0; y < scene.height(); ++y)
        for (int x = 0; x < scene.width(); ++x)
            upright.setPixel(x, y, sceneColour(x, y).rgb());
    for (int orientation = 1; orientation <= 8; ++orientation)
        QVERIFY2(test_photos::storedAs(upright, orientation) == storedScene(orientation),
                 qPrintable(QString::number(orientation)));
}

void TestOrientation::shownUpright_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QSize>("shownSize");
    constexpr auto little = test_photos::ByteOrder::LittleEndian;
    constexpr auto big = test_photos::ByteOrder::BigEndian;
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const QByteArray stored = test_photos::jpeg(storedScene(orientation));
        QTest::addRow("orientation %d, little-endian", orientation)
            << test_photos::withSegments(stored, test_photos::exifSegment(orientation, little))
            << area;
        QTest::addRow("orientation %d, big-endian", orientation)
            << test_photos::withSegments(stored, test_photos::exifSegment(orientation, big))
            << area;
        QTest::addRow("orientation %d, progressive", orientation)
            << test_photos::withSegments(
                   test_photos::jpeg(storedScene(orientation), {.progressive = true}),
                   test_photos::exifSegment(orientation, little))
            << area;
    }
    const QByteArray turned = test_photos::jpeg(storedScene(6));
    QTest::newRow("XMP in an APP1 before the EXIF one")
        << test_photos::withSegments(
               turned, segment('\xE1', QByteArray("http://ns.adobe.com/xap/1.0/\0<x/>", 34)) +
                           test_photos::exifSegment(6, little))
        << area;
    // the whole scene is shown when the area is larger, turned just the same
    QTest::newRow("orientation 6, smaller than the area")
        << test_photos::withSegments(
               test_photos::jpeg(storedScene(6).scaled(scene.transposed() / 4)),
               test_photos::exifSegment(6, little))
        << scene / 4;
    QTest::newRow("orientation 8, smaller than the area")
        << test_photos::withSegments(
               test_photos::jpeg(storedScene(8).scaled(scene.transposed() / 4)),
               test_photos::exifSegment(8, little))
        << scene / 4;

    // other formats say their orientation their own way; Qt's reader applies it
    if (!QImageWriter::supportedImageFormats().contains("tiff"))
        QSKIP("Qt's TIFF plugin (qt6-image-formats-plugins) is missing");
    QByteArray tiff;
    QBuffer buffer(&tiff);
    QImageWriter writer(&buffer, "tiff");
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    QVERIFY(writer.write(storedScene(6)));
    QTest::newRow("TIFF with orientation 6, named .jpg") << tiff << area;
}

void TestOrientation::shownUpright()
{
    QFETCH(QByteArray, content);
    QFETCH(QSize, shownSize);
    const QString path = folder.filePath(QStringLiteral("%1.jpg").arg(QTest::currentDataTag()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    const LoadedPicture loaded = loadPicture(path, area);
    QVERIFY2(!loaded.image.isNull(), qPrintable(loaded.detail));
    QCOMPARE(loaded.image.size(), shownSize);
    // the middle of every cell shown, where JPEG's colours are near the cell's own
    const int scale = shownSize == scene / 4 ? 4 : 1;
    const int step = cell / scale;
    for (int y = step / 2; y < shownSize.height(); y += step) {
        for (int x = step / 2; x < shownSize.width(); x += step) {
            const QColor seen = loaded.image.pixelColor(x, y);
            const QColor expected = sceneColour(x * scale, y * scale);
            // neighbouring cells differ by 18 or more in each component
            QVERIFY2(test_photos::near(seen, expected, 9),
                     qPrintable(QStringLiteral("at %1,%2: %3, not %4")
                                    .arg(x)
                                    .arg(y)
                                    .arg(seen.name(), expected.name())));
        }
    }
}

void TestOrientation::regionOfCorner_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QRect>("region");
    // stored at 1400 x 1000 when the sides swap, 1000 x 1400 otherwise
    QTest::newRow("1") << 1 << QRect(0, 0, 400, 600);
    QTest::newRow("2: columns from the right") << 2 << QRect(600, 0, 400, 600);
    QTest::newRow("3: from the bottom right") << 3 << QRect(600, 800, 400, 600);
    QTest::newRow("4: rows from the bottom") << 4 << QRect(0, 800, 400, 600);
    QTest::newRow("5: top left, sides swapped") << 5 << QRect(0, 0, 600, 400);
    QTest::newRow("6: bottom rows") << 6 << QRect(0, 600, 600, 400);
    QTest::newRow("7: bottom right") << 7 << QRect(800, 600, 600, 400);
    QTest::newRow("8: right columns") << 8 << QRect(800, 0, 600, 400);
}

// only the rows and columns shown are decoded
void TestOrientation::regionOfCorner()
{
    QFETCH(int, orientation);
    QFETCH(QRect, region);
    const auto turn = static_cast<Orientation>(orientation);
    const QSize stored = orientation >= 5 ? scene.transposed() : scene;
    QCOMPARE(storedRegionOfCorner(stored, area, turn), region);
    QCOMPARE(uprightSize(stored, turn), scene);
}

QTEST_GUILESS_MAIN(TestOrientation)
#include "tst_orientation.moc"
