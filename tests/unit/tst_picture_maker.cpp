// SPDX-License-Identifier: GPL-3.0-or-later
// bigletters-slike make: photos of every kind into ready files, which check then finds clean.
#include "slike/folder_check.h"
#include "slike/picture_maker.h"
#include "support/test_photos.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <sys/stat.h>

namespace {

const std::atomic<bool> notInterrupted{false};

bool near(QRgb pixel, QColor colour)
{
    const int dr = qRed(pixel) - colour.red();
    const int dg = qGreen(pixel) - colour.green();
    const int db = qBlue(pixel) - colour.blue();
    return dr * dr + dg * dg + db * db <= 3 * 24 * 24;
}

} // namespace

class TestPictureMaker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void parseRequest_data();
    void parseRequest();
    void make_data();
    void make();
    void theMadeFolderIsClean();
    void neverOverwritesUnasked();
    void errors_data();
    void errors();
    void interruptedLeavesNothing();

private:
    QString source(const QString &name) const { return sources.filePath(name); }
    void write(const QString &name, const QByteArray &content) const;

    QTemporaryDir sources;
    QTemporaryDir made;
    bool heicMade = false;
};

void TestPictureMaker::write(const QString &name, const QByteArray &content) const
{
    QFile file(source(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

void TestPictureMaker::initTestCase()
{
    QVERIFY(sources.isValid() && made.isValid());
    QVERIFY(test_photos::upright({600, 1000}).save(source("portrait.jpg"), "JPEG"));
    QVERIFY(test_photos::upright({1200, 800}).save(source("landscape.jpg"), "JPEG"));
    for (const int orientation : {3, 6, 8})
        write(QStringLiteral("turned%1.jpg").arg(orientation),
              test_photos::jpegWithOrientation(test_photos::upright({900, 1200}), orientation));
    // the upright picture's bottom half transparent
    QImage alpha(500, 700, QImage::Format_ARGB32);
    alpha.fill(Qt::transparent);
    QPainter(&alpha).fillRect(0, 0, 500, 350, Qt::red);
    QVERIFY(alpha.save(source("alpha.png"), "PNG"));
    QVERIFY(test_photos::upright({6000, 4000}).save(source("huge.jpg"), "JPEG"));
    QVERIFY(test_photos::upright({800, 800}).save(source("webp.jpg"), "WEBP"));
    heicMade = test_photos::writeHeic(test_photos::upright({640, 960}), source("phone.heic"));
    write("text.jpg", "not a picture");
}

void TestPictureMaker::parseRequest_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("target"); // empty for an unknown letter
    QTest::newRow("first letter") << "avto.jpg"
                                  << "a.jpg";
    QTest::newRow("first letter, capital") << "/photos/Banana.HEIC"
                                           << "b.jpg";
    QTest::newRow("č") << QStringLiteral("\u010Debela.png") << QStringLiteral("\u010D.jpg");
    QTest::newRow("č as c + caron in the name")
        << QStringLiteral("c\u030Cebela.png") << QStringLiteral("\u010D.jpg");
    QTest::newRow("LETTER=FILE") << "ž=IMG_0001.JPG" << QStringLiteral("\u017E.jpg");
    QTest::newRow("a capital asked for") << "A=IMG_0001.JPG"
                                         << "A.jpg";
    QTest::newRow("a digit") << "3=three.png"
                             << "3.jpg";
    QTest::newRow("the placeholder") << "empty=star.png"
                                     << "empty.jpg";
    QTest::newRow("no key types it") << QStringLiteral("\u65E5=sun.png") << "";
    QTest::newRow("two letters") << "ab=x.png"
                                 << "";
    QTest::newRow("a slash cannot be a name") << "/=x.png"
                                              << "";
}

void TestPictureMaker::parseRequest()
{
    QFETCH(QString, argument);
    QFETCH(QString, target);
    QString letter;
    const std::optional<MakeRequest> request = ::parseRequest(argument, letter);
    QCOMPARE(request.has_value(), !target.isEmpty());
    if (request)
        QCOMPARE(request->target, target);
}

void TestPictureMaker::make_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QColor>("bottom");
    QTest::newRow("portrait") << "portrait.jpg"
                              << "a.jpg" << QColor(Qt::blue);
    QTest::newRow("landscape") << "landscape.jpg"
                               << "b.jpg" << QColor(Qt::blue);
    QTest::newRow("EXIF orientation 3") << "turned3.jpg"
                                        << "c.jpg" << QColor(Qt::blue);
    QTest::newRow("EXIF orientation 6") << "turned6.jpg"
                                        << "d.jpg" << QColor(Qt::blue);
    QTest::newRow("EXIF orientation 8") << "turned8.jpg"
                                        << "e.jpg" << QColor(Qt::blue);
    QTest::newRow("PNG with alpha, on white") << "alpha.png"
                                              << "f.jpg" << QColor(Qt::white);
    QTest::newRow("6000 x 4000") << "huge.jpg"
                                 << "g.jpg" << QColor(Qt::blue);
    QTest::newRow("WebP under a .jpg name") << "webp.jpg"
                                            << "h.jpg" << QColor(Qt::blue);
    QTest::newRow("HEIC from a phone") << "phone.heic"
                                       << "i.jpg" << QColor(Qt::blue);
}

void TestPictureMaker::make()
{
    QFETCH(QString, file);
    QFETCH(QString, target);
    QFETCH(QColor, bottom);
    if (file.endsWith(".heic") && !heicMade)
        QSKIP("libheif has no HEVC encoder here to make the HEIC photo");
    const MakeOutcome outcome =
        makePicture({source(file), target}, made.path(), false, notInterrupted);
    QCOMPARE(outcome.result, MakeResult::Made);
    QCOMPARE(outcome.target, made.filePath(target));

    QImageReader reader(outcome.target);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    const QImage result = reader.read();
    QCOMPARE(result.size(), QSize(400, 600));
    // upright: red on top, the bottom half below, left and right alike
    for (const int x : {20, 200, 380}) {
        QVERIFY2(near(result.pixel(x, 40), Qt::red), qPrintable(QString::number(x)));
        QVERIFY2(near(result.pixel(x, 560), bottom), qPrintable(QString::number(x)));
    }
}

void TestPictureMaker::theMadeFolderIsClean()
{
    QVERIFY(QFile::copy(made.filePath("a.jpg"), made.filePath("empty.jpg")));
    const FolderReport report = checkFolder(made.path());
    QVERIFY(report.problems.isEmpty());
    const QString madeLetters = heicMade ? "abcdefghi" : "abcdefgh";
    for (const KeyVerdict &key : report.keys) {
        if (madeLetters.contains(key.key.toLower()))
            QCOMPARE(key.shows, KeyOutcome::OwnPicture);
    }
}

void TestPictureMaker::neverOverwritesUnasked()
{
    QTemporaryDir folder;
    QVERIFY(test_photos::upright({40, 40}).save(folder.filePath("a.jpg"), "PNG"));
    const QByteArray before = [&] {
        QFile file(folder.filePath("a.jpg"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const MakeRequest request{source("portrait.jpg"), "a.jpg"};
    QCOMPARE(makePicture(request, folder.path(), false, notInterrupted).result, MakeResult::Exists);
    QFile file(folder.filePath("a.jpg"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    file.close();
    QCOMPARE(makePicture(request, folder.path(), true, notInterrupted).result, MakeResult::Made);
    QCOMPARE(QImageReader(folder.filePath("a.jpg")).size(), QSize(400, 600));
}

void TestPictureMaker::errors_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("folderWritable");
    QTest::addColumn<MakeResult>("result");
    QTest::newRow("no such source") << "missing.jpg" << true << MakeResult::SourceUnreadable;
    QTest::newRow("not a picture") << "text.jpg" << true << MakeResult::SourceUnreadable;
    QTest::newRow("a folder as the source") << "." << true << MakeResult::SourceUnreadable;
    QTest::newRow("a folder it cannot write") << "portrait.jpg" << false << MakeResult::CannotWrite;
}

void TestPictureMaker::errors()
{
    QFETCH(QString, file);
    QFETCH(bool, folderWritable);
    QFETCH(MakeResult, result);
    QTemporaryDir folder;
    // a file where the folder should be cannot be written into, even by the superuser
    const QString into = folderWritable ? folder.path() : folder.filePath("file");
    if (!folderWritable) {
        QFile blocker(into);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    const MakeOutcome outcome = makePicture({source(file), "a.jpg"}, into, false, notInterrupted);
    QCOMPARE(outcome.result, result);
    QVERIFY(!outcome.detail.isEmpty());
    QVERIFY(!QFile::exists(folder.filePath("a.jpg")));
}

void TestPictureMaker::interruptedLeavesNothing()
{
    QTemporaryDir folder;
    const std::atomic<bool> interrupted{true};
    QCOMPARE(makePicture({source("huge.jpg"), "a.jpg"}, folder.path(), false, interrupted).result,
             MakeResult::Interrupted);
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
}

QTEST_GUILESS_MAIN(TestPictureMaker)
#include "tst_picture_maker.moc"
