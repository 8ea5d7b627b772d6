// SPDX-License-Identifier: GPL-3.0-or-later
// bigletters-slike make: photos of every kind into ready files, which check then finds clean.
#include "platform/picture_decoder.h"
#include "slike/folder_check.h"
#include "slike/folder_writer.h"
#include "slike/picture_maker.h"
#include "support/colours.h"
#include "support/test_photos.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <sys/stat.h>

namespace {

const QSize area(400, 600);

// Gives an empty array when the file cannot be opened, so a comparison with words that were
// expected fails instead of passing.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// lstat looks at the link itself and not at what it points to, so a dangling link counts as well.
// A path that does not exist gives false.
bool isSymlink(const QString &path)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

// Takes the value QImage::pixel returns. JPEG changes colours slightly, so the tests ask for
// nearness and not equality.
bool near(QRgb pixel, QColor colour)
{
    return test_photos::near(QColor(pixel), colour);
}

} // namespace

// The order of the slots matters: make leaves its pictures in a folder that theMadeFolderIsClean
// then checks, so it has to stay declared before it. The other tests write into temporary folders
// of their own.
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
    void neverWritesThroughLinks_data();
    void neverWritesThroughLinks();
    void boundedSources_data();
    void boundedSources();
    void heifThumbnail_data();
    void heifThumbnail();
    void twoAreasFilled_data();
    void twoAreasFilled();

private:
    QString source(const QString &name) const { return sources.filePath(name); }
    void write(const QString &name, const QByteArray &content) const;

    // The photos to convert. Most are written once by initTestCase; boundedSources and
    // heifThumbnail add theirs when their rows run.
    QTemporaryDir sources;
    // Collects the results of the rows of make, a.jpg to i.jpg, and keeps them for the check that
    // follows.
    QTemporaryDir made;
    // Set when initTestCase could write phone.heic, which needs an HEVC encoder in libheif. Tests
    // that need a HEIC photo skip while it is false.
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
    // The EXIF values for a picture stored upside down (3) or on its side (6 and 8). The maker has
    // to undo each of them for red to come out on top.
    for (const int orientation : {3, 6, 8})
        write(QStringLiteral("turned%1.jpg").arg(orientation),
              test_photos::jpegWithOrientation(test_photos::upright({900, 1200}), orientation));
    // the upright picture's bottom half transparent
    QImage alpha(500, 700, QImage::Format_ARGB32);
    // A new QImage is not cleared, so without this the lower half would hold whatever was in
    // memory. Only the rows from 0 to 349 are then painted, and the rest must come out white in
    // the JPEG.
    alpha.fill(Qt::transparent);
    QPainter(&alpha).fillRect(0, 0, 500, 350, Qt::red);
    QVERIFY(alpha.save(source("alpha.png"), "PNG"));
    QVERIFY(test_photos::upright({6000, 4000}).save(source("huge.jpg"), "JPEG"));
    // WebP data under a .jpg name. A failure here ends the whole test program, so Qt's WebP plugin
    // is required and not optional.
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
    // Only the file's own name counts, not the folders before it, and a letter taken from a name
    // is made small: /photos/Banana.HEIC gives b.jpg.
    QTest::newRow("first letter, capital") << "/photos/Banana.HEIC"
                                           << "b.jpg";
    QTest::newRow("č") << QStringLiteral("\u010Debela.png") << QStringLiteral("\u010D.jpg");
    // The first letter here is two code points. They are joined before the target is named, so the
    // result is the same as for the single č above.
    QTest::newRow("č as c + caron in the name")
        << QStringLiteral("c\u030Cebela.png") << QStringLiteral("\u010D.jpg");
    QTest::newRow("LETTER=FILE") << "ž=IMG_0001.JPG" << QStringLiteral("\u017E.jpg");
    // A letter given before the equals sign keeps its case, unlike one taken from the file's name.
    QTest::newRow("a capital asked for") << "A=IMG_0001.JPG"
                                         << "A.jpg";
    QTest::newRow("a digit") << "3=three.png"
                             << "3.jpg";
    // The one word of several letters that is accepted before the equals sign; ab below is
    // refused.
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
    const ParsedSource parsed = parseSource(argument);
    // A request exists exactly when the row expects a target, so a refused argument must leave it
    // empty.
    QCOMPARE(parsed.request.has_value(), !target.isEmpty());
    if (parsed.request)
        QCOMPARE(parsed.request->target, target);
}

void TestPictureMaker::make_data()
{
    QTest::addColumn<QString>("file");
    // Each row needs a target of its own: the rows share one folder and do not overwrite, so a
    // repeated name would end as Exists.
    QTest::addColumn<QString>("target");
    // The colour expected in the lower half: blue for the upright photos, white where the PNG was
    // transparent.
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
    // The last argument allows overwriting; false here, as each target is new.
    const MakeOutcome outcome = makePicture({source(file), target}, made.path(), area, false);
    QCOMPARE(outcome.result, MakeResult::Made);
    QCOMPARE(outcome.target, made.filePath(target));

    QImageReader reader(outcome.target);
    // Whatever the source was, PNG, WebP or HEIC, the result must be a JPEG and not a copy under a
    // new name.
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    const QImage result = reader.read();
    QCOMPARE(result.size(), QSize(400, 600));
    // upright: red on top, the bottom half below, left and right alike
    for (const int x : {20, 200, 380}) {
        // Sampled 40 pixels from the top and from the bottom, at the left, the middle and the
        // right. A picture left on its side would have its colours next to each other and fail at
        // one of the edges.
        QVERIFY2(near(result.pixel(x, 40), Qt::red), qPrintable(QString::number(x)));
        QVERIFY2(near(result.pixel(x, 560), bottom), qPrintable(QString::number(x)));
    }
}

void TestPictureMaker::theMadeFolderIsClean()
{
    // No row of make writes the placeholder's picture, so a finished one is copied for it before
    // the folder is checked.
    QVERIFY(QFile::copy(made.filePath("a.jpg"), made.filePath("empty.jpg")));
    const FolderReport report = checkFolder(made.path(), area);
    QVERIFY(report.problems.isEmpty());
    // Without an HEVC encoder the HEIC row was skipped and there is no i.jpg to look for.
    const QString madeLetters = heicMade ? "abcdefghi" : "abcdefgh";
    for (const KeyVerdict &key : report.keys) {
        // Compared in small letters, so the capital keys are held to it too: A must show a picture
        // of its own although only a.jpg was made.
        if (madeLetters.contains(key.key.toLower()))
            QCOMPARE(key.shows, KeyOutcome::OwnPicture);
    }
}

void TestPictureMaker::neverOverwritesUnasked()
{
    QTemporaryDir folder;
    // Differs from what make would write in size and format, so a replacement cannot go unnoticed.
    QVERIFY(test_photos::upright({40, 40}).save(folder.filePath("a.jpg"), "PNG"));
    // The bytes are read before make runs, to compare the whole file and not only its size.
    const QByteArray before = [&] {
        QFile file(folder.filePath("a.jpg"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const MakeRequest request{source("portrait.jpg"), "a.jpg"};
    // Refusing is not enough: the comparison below also shows that the file was not touched.
    QCOMPARE(makePicture(request, folder.path(), area, false).result, MakeResult::Exists);
    QFile file(folder.filePath("a.jpg"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    file.close();
    // The same request with overwriting allowed. The size tells the files apart: 40 x 40 before,
    // 400 x 600 after.
    QCOMPARE(makePicture(request, folder.path(), area, true).result, MakeResult::Made);
    QCOMPARE(QImageReader(folder.filePath("a.jpg")).size(), QSize(400, 600));
}

void TestPictureMaker::errors_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("folderWritable");
    QTest::addColumn<MakeResult>("result");
    QTest::addColumn<PictureProblem>("problem");
    QTest::newRow("no such source, said so")
        << "missing.jpg" << true << MakeResult::SourceRefused << PictureProblem::Missing;
    QTest::newRow("not a picture")
        << "text.jpg" << true << MakeResult::SourceRefused << PictureProblem::UnknownFormat;
    // The dot resolves to the folder of the sources itself.
    QTest::newRow("a folder as the source")
        << "." << true << MakeResult::SourceRefused << PictureProblem::NotARegularFile;
    QTest::newRow("a folder it cannot write")
        << "portrait.jpg" << false << MakeResult::CannotWrite << PictureProblem::None;
    // the source is judged first: one that is not there is never "already there"
    QTest::newRow("no such source, into a full folder")
        << "missing.jpg" << false << MakeResult::SourceRefused << PictureProblem::Missing;
}

void TestPictureMaker::errors()
{
    QFETCH(QString, file);
    QFETCH(bool, folderWritable);
    QFETCH(MakeResult, result);
    QFETCH(PictureProblem, problem);
    QTemporaryDir folder;
    // a file where the folder should be cannot be written into, even by the superuser
    const QString into = folderWritable ? folder.path() : folder.filePath("file");
    // The target path then runs through a regular file, which no permission can make into a
    // folder. The blocker is closed at the end of the block, before make runs.
    if (!folderWritable) {
        QFile blocker(into);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    const MakeOutcome outcome = makePicture({source(file), "a.jpg"}, into, area, false);
    QCOMPARE(outcome.result, result);
    QCOMPARE(outcome.problem, problem);
    // A failed write has to bring the system's error number with it, so that the reason can be
    // told.
    if (result == MakeResult::CannotWrite)
        QVERIFY(outcome.errorNumber != 0);
    // No row may leave a picture behind, whichever side the error was on.
    QVERIFY(!QFile::exists(folder.filePath("a.jpg")));
}

// Another user's symlink in a shared folder, planted before make looks or while it decodes,
// never makes make write the file it points to.
void TestPictureMaker::neverWritesThroughLinks_data()
{
    QTest::addColumn<bool>("victimExists");
    QTest::addColumn<bool>("force");
    QTest::addColumn<bool>("plantedDuringDecode"); // after make looked, before the rename
    QTest::addColumn<MakeResult>("result");
    // Without force a link at the target counts as something already there, whether or not it
    // leads to a file.
    QTest::newRow("a link to a victim's file") << true << false << false << MakeResult::Exists;
    QTest::newRow("a link to a victim's file, --force")
        << true << true << false << MakeResult::Made;
    QTest::newRow("a dangling link") << false << false << false << MakeResult::Exists;
    QTest::newRow("a dangling link, --force") << false << true << false << MakeResult::Made;
    QTest::newRow("a link planted during the decode")
        << true << false << true << MakeResult::Exists;
    QTest::newRow("a dangling link planted during the decode")
        << false << false << true << MakeResult::Exists;
    QTest::newRow("a link planted during the decode, --force")
        << true << true << true << MakeResult::Made;
}

void TestPictureMaker::neverWritesThroughLinks()
{
    QFETCH(bool, victimExists);
    QFETCH(bool, force);
    QFETCH(bool, plantedDuringDecode);
    QFETCH(MakeResult, result);
    // The link lies in one folder and the file it names in another, so a write that followed the
    // link would show up outside the shared folder.
    QTemporaryDir shared;
    QTemporaryDir victimHome;
    const QString victim = victimHome.filePath("important.txt");
    const QByteArray victimWords = "the victim's own words\n";
    if (victimExists) {
        QFile file(victim);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(victimWords);
    }
    const QString target = shared.filePath("a.jpg");
    MakeResult got;
    if (plantedDuringDecode) {
        // what makePicture does once it has looked and decoded: place the finished bytes
        const QByteArray jpeg = asJpegFile(fillArea(test_photos::upright({400, 600}), area));
        // The link appears only after the bytes are finished, so placeFile has to notice it by
        // itself; an earlier look at the folder cannot help.
        QVERIFY(QFile::link(victim, target));
        const PlaceOutcome placed = placeFile(shared.path(), "a.jpg", jpeg, force);
        // Put into make's own terms so that both branches are compared with the same column.
        // Anything else becomes CannotWrite, which no row expects, and so fails.
        got = placed.result == PlaceResult::Placed   ? MakeResult::Made
              : placed.result == PlaceResult::Exists ? MakeResult::Exists
                                                     : MakeResult::CannotWrite;
    } else {
        QVERIFY(QFile::link(victim, target));
        got = makePicture({source("portrait.jpg"), "a.jpg"}, shared.path(), area, force).result;
    }
    // For a dangling link the second check matters most: writing through it would create the
    // victim's file.
    QCOMPARE(got, result);
    // the victim's file is as it was, or still not there
    QCOMPARE(QFile::exists(victim), victimExists);
    if (victimExists)
        QCOMPARE(contentOf(victim), victimWords);
    // with --force the link itself was replaced by the picture; without, it stays
    QCOMPARE(isSymlink(target), !force);
    // The path must now hold a whole picture of the area's size, not just something that is no
    // longer a link.
    if (force)
        QCOMPARE(QImageReader(target).size(), area);
    // and no temporary file is left
    QCOMPARE(QDir(shared.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 1);
}

// Hostile sources are refused by the program's own bounds, quickly and within memory.
void TestPictureMaker::boundedSources_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<PictureProblem>("problem");
    QTest::newRow("a sparse file of 64 GB, refused from its size")
        << "sparse.jpg" << PictureProblem::TooLarge;
    QTest::newRow("a progressive JPEG of a few bytes claiming 30000 x 30000")
        << "claims.jpg" << PictureProblem::TooLarge;
    QTest::newRow("a baseline JPEG whose data ends long before its picture")
        << "short.jpg" << PictureProblem::Damaged;
    QTest::newRow("a BMP of a few kB claiming 12000 x 12000")
        << "claims.bmp" << PictureProblem::TooLarge;
    QTest::newRow("a JPEG cut in half") << "half.jpg" << PictureProblem::Damaged;
    QTest::newRow("a progressive JPEG of 3000 scans, each a pass over the picture")
        << "scans.jpg" << PictureProblem::Damaged;
    // Qt reads it at 8 bytes a pixel: 141 MB, which the program refuses, not the 70 MB of 8 bits
    QTest::newRow("a PNG of 16 bits a channel claiming 4200 x 4200, refused as the program does")
        << "deep.png" << PictureProblem::TooLarge;
    QTest::newRow("a HEIC of a few kB claiming 16384 x 16384, under libheif's limit")
        << "claims.heic" << PictureProblem::TooLarge;
}

void TestPictureMaker::boundedSources()
{
    QFETCH(QString, file);
    QFETCH(PictureProblem, problem);
    // Each name in the table has its branch here that writes the file. A new row needs one as
    // well, or make would report its source as missing.
    if (file == "sparse.jpg") {
        // The two bytes that begin a JPEG, so that the content does not already rule the file out
        // as an unknown format.
        write(file, "\xFF\xD8");
        // Growing the file adds no data of its own where the file system supports sparse files.
        // The shift is done in 64 bits, since the size does not fit in an int.
        QVERIFY(QFile::resize(source(file), qint64(64) << 30));
    } else if (file == "claims.jpg") {
        write(file, test_photos::progressiveClaiming(30000, 30000));
    } else if (file == "short.jpg") {
        // The header promises 9000 x 9000 pixels in a baseline picture, which can be read row by
        // row, so the refusal expected is for damage and not for size.
        write(file, test_photos::baselineClaiming(9000, 9000));
    } else if (file == "claims.bmp") {
        QByteArray bmp;
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(test_photos::upright({64, 64}).save(&buffer, "BMP"));
        // the width and the height of BITMAPINFOHEADER, little-endian
        for (const int at : {18, 22}) {
            // 12000 is 0x2EE0, so E0 goes first and 2E after it. The upper two bytes of each field
            // are already zero from the real size of 64.
            bmp[at] = char(12000 & 0xFF);
            bmp[at + 1] = char(12000 >> 8);
        }
        write(file, bmp);
    } else if (file == "deep.png") {
        // 4200 x 4200 pixels at 8 bytes are 141,120,000 bytes, over the floor of 128 MiB that
        // applies to a small file; at 4 bytes they would be 70,560,000 and pass.
        write(file, test_photos::pngClaiming(4200, 4200, 16));
        // The decoder that shows pictures must give the same verdict as make, which is checked
        // below.
        QCOMPARE(decodePicture(openRegularFile(source(file)), area).problem,
                 PictureProblem::TooLarge);
    } else if (file == "scans.jpg") {
        // The picture is only 64 x 64, so neither its size nor its memory can be the reason for
        // the refusal; the number of scans is.
        write(file,
              test_photos::withRepeatedScan(
                  test_photos::jpeg(test_photos::upright({64, 64}), {.progressive = true}), 3000));
    } else if (file == "claims.heic") {
        if (!heicMade)
            QSKIP("libheif has no HEVC encoder here to make the HEIC photo");
        // A real file is written first and only its stated size changed, so the rest of the
        // container stays valid.
        QVERIFY(test_photos::writeHeic(test_photos::upright({64, 64}), source(file)));
        QByteArray heic = contentOf(source(file));
        // the picture's size in its ispe property: version and flags, then width and height
        const qsizetype ispe = heic.indexOf("ispe");
        // The name of a box follows its four length bytes, so a position of 0 would be as wrong as
        // none at all.
        QVERIFY(ispe > 0);
        for (const qsizetype at : {ispe + 8, ispe + 12}) {
            // Big-endian 00 00 40 00, which is 16384. The four bytes of version and flags after
            // the name put the width at 8 and the height at 12 from its start.
            heic[at] = 0, heic[at + 1] = 0, heic[at + 2] = char(0x40), heic[at + 3] = 0;
        }
        write(file, heic);
    } else if (file == "half.jpg") {
        // The header and the upper rows are intact. For a picture that is to be converted, half of
        // it is not enough.
        const QByteArray whole = test_photos::jpeg(test_photos::upright({800, 1200}));
        write(file, whole.left(whole.size() / 2));
    }
    QTemporaryDir folder;
    const MakeOutcome outcome = makePicture({source(file), "a.jpg"}, folder.path(), area, false);
    QCOMPARE(outcome.result, MakeResult::SourceRefused);
    QCOMPARE(outcome.problem, problem);
    QVERIFY(QDir(folder.path()).isEmpty());
}

// A HEIC's thumbnail stands in for the photo where it still fills the area, so that a phone's
// 12-megapixel photo is not decoded whole for 400 x 600 pixels. The thumbnail here is green,
// unlike the photo, to tell which was read.
void TestPictureMaker::heifThumbnail_data()
{
    QTest::addColumn<QSize>("areaSize");
    QTest::addColumn<bool>("fromThumbnail");
    QTest::newRow("the thumbnail fills 400 x 600") << QSize(400, 600) << true;
    // The thumbnail is exactly 800 x 1200, so this is the largest area of this shape it can fill
    // without being enlarged.
    QTest::newRow("the thumbnail just fills 800 x 1200") << QSize(800, 1200) << true;
    // 1000 x 1500 is more than the thumbnail has, while the photo of 1600 x 2400 still covers it.
    QTest::newRow("too small for 1000 x 1500: the photo") << QSize(1000, 1500) << false;
}

void TestPictureMaker::heifThumbnail()
{
    QFETCH(QSize, areaSize);
    QFETCH(bool, fromThumbnail);
    if (!heicMade)
        QSKIP("libheif has no HEVC encoder here to make the HEIC photo");
    const QString path = source("thumbnailed.heic");
    // Written by the first row that runs and used again by the others, as encoding the large photo
    // takes time.
    if (!QFile::exists(path)) {
        QImage green(800, 1200, QImage::Format_RGB32);
        green.fill(Qt::green);
        QVERIFY(test_photos::writeHeic(test_photos::upright({1600, 2400}), path, green));
    }
    QTemporaryDir folder;
    const MakeOutcome outcome = makePicture({path, "a.jpg"}, folder.path(), areaSize, false);
    QCOMPARE(outcome.result, MakeResult::Made);
    const QImage result(outcome.target);
    QCOMPARE(result.size(), areaSize);
    // The point lies near the top, where the photo is red and the thumbnail green. Both colours
    // are checked, so a result that is neither fails in any row.
    QCOMPARE(near(result.pixel(areaSize.width() / 2, 20), Qt::green), fromThumbnail);
    QCOMPARE(near(result.pixel(areaSize.width() / 2, 20), Qt::red), !fromThumbnail);
}

// The picture area comes from the caller: the program's, and the one of a scaled screen.
void TestPictureMaker::twoAreasFilled_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("areaSize");
    // Fitted whole into 400 x 600 this photo would be only about 267 pixels high and leave bands
    // above and below. The samples 20 pixels from the top and the bottom would then miss its
    // colours.
    QTest::newRow("6000 x 4000 into 400 x 600") << "huge.jpg" << QSize(400, 600);
    QTest::newRow("6000 x 4000 into 500 x 750") << "huge.jpg" << QSize(500, 750);
    // The stored picture lies on its side, so it has to be turned before it is fitted to the area.
    QTest::newRow("turned into 500 x 750") << "turned6.jpg" << QSize(500, 750);
}

void TestPictureMaker::twoAreasFilled()
{
    QFETCH(QString, file);
    QFETCH(QSize, areaSize);
    QTemporaryDir folder;
    const MakeOutcome outcome =
        makePicture({source(file), "a.jpg"}, folder.path(), areaSize, false);
    QCOMPARE(outcome.result, MakeResult::Made);
    const QImage result(outcome.target);
    // The result takes the size the caller passed, not a fixed 400 x 600.
    QCOMPARE(result.size(), areaSize);
    QVERIFY(near(result.pixel(areaSize.width() / 2, 20), Qt::red));
    QVERIFY(near(result.pixel(areaSize.width() / 2, areaSize.height() - 20), Qt::blue));
}

QTEST_GUILESS_MAIN(TestPictureMaker)
#include "tst_picture_maker.moc"
