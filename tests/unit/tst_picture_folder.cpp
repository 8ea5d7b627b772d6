// SPDX-License-Identifier: GPL-3.0-or-later
// Names as parents make them: which file a key opens when its exact name is missing.
#include "letter_display/picture_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// č, Č and their decomposed spellings, as a Mac writes file names
const QString smallC = QStringLiteral("\u010D");
const QString capitalC = QStringLiteral("\u010C");
// Two code points that look like the single one above but differ in bytes: c and U+030C are 63 CC
// 8C in UTF-8, U+010D is C4 8D. A file system that compares bytes takes them for different names.
const QString smallCDecomposed = QStringLiteral("c\u030C");
const QString capitalCDecomposed = QStringLiteral("C\u030C");

// sets the folder's modification time an hour back, as for a folder filled long ago
void settle(const QString &folder)
{
    timespec times[2]{};
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 3600;
    // utimensat takes the access time first and the modification time second; both get the same
    // value.
    times[1] = times[0];
    // Creating, removing or renaming an entry sets the folder's time to now again, so the tests
    // call settle after their last change to its content.
    QCOMPARE(::utimensat(AT_FDCWD, folder.toUtf8().constData(), times, 0), 0);
}

} // namespace

class TestPictureFolder : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and each data row, so no row sees the entries of another.
    void init();
    void open_data();
    void open();
    void folderChangedBetweenKeys();
    void replacedFolder();
    void thousandsOfFilesAreListedOnce();
    void exactNameNeedsNoListing();

private:
    void make(const QString &entry) const;
    QString slike() const { return dir->filePath(QStringLiteral("Slike")); }

    // Held by pointer so that init can put a new folder in its place; the assignment destroys the
    // old one together with its files.
    std::unique_ptr<QTemporaryDir> dir;
};

void TestPictureFolder::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("Slike")));
}

// "name" a file, "name/" a folder, "name|" a FIFO
void TestPictureFolder::make(const QString &entry) const
{
    QString path = slike() + u'/' + entry;
    if (entry.endsWith(u'/')) {
        QVERIFY(QDir().mkdir(path));
    } else if (entry.endsWith(u'|')) {
        // The mark is not part of the name: "A.JPG|" makes a FIFO called A.JPG. Nothing opens its
        // other end, so a plain blocking open for reading would hang the test.
        path.chop(1);
        QCOMPARE(::mkfifo(path.toUtf8().constData(), 0600), 0);
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(entry.toUtf8());
    }
}

void TestPictureFolder::open_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("opened"); // the name opened; empty when there is none
    QTest::addColumn<OpenError>("error");

    const auto none = QString();
    const auto s = [](auto text) {
        return QString(text);
    };
    QTest::newRow("exact") << QStringList{"a.jpg"} << s("a") << s("a.jpg") << OpenError::None;
    QTest::newRow("Shift with only the small name")
        << QStringList{"a.jpg"} << s("A") << s("a.jpg") << OpenError::None;
    QTest::newRow("only the capital's name")
        << QStringList{"A.jpg"} << s("a") << s("A.jpg") << OpenError::None;
    QTest::newRow("camera's .JPG, small key")
        << QStringList{"P.JPG"} << s("p") << s("P.JPG") << OpenError::None;
    QTest::newRow("camera's .JPG, capital key")
        << QStringList{"P.JPG"} << s("P") << s("P.JPG") << OpenError::None;
    QTest::newRow("NFD č from a Mac") << QStringList{smallCDecomposed + ".jpg"} << smallC
                                      << smallCDecomposed + ".jpg" << OpenError::None;
    QTest::newRow("NFD Č for the small key") << QStringList{capitalCDecomposed + ".JPG"} << smallC
                                             << capitalCDecomposed + ".JPG" << OpenError::None;
    QTest::newRow("NFC č for the capital key")
        << QStringList{smallC + ".jpg"} << capitalC << smallC + ".jpg" << OpenError::None;
    QTest::newRow("both cases present: small")
        << QStringList{"a.jpg", "A.jpg"} << s("a") << s("a.jpg") << OpenError::None;
    QTest::newRow("both cases present: capital")
        << QStringList{"a.jpg", "A.jpg"} << s("A") << s("A.jpg") << OpenError::None;
    // Capitals sort before small letters in ASCII, in the name and in the suffix alike, so the
    // order is A.JPG, A.jpg, a.JPG and the first is taken although a small a was typed.
    QTest::newRow("several matches: the lowest name byte by byte")
        << QStringList{"a.JPG", "A.jpg", "A.JPG"} << s("a") << s("A.JPG") << OpenError::None;
    // By bytes alone the capital's name would win, as C is 43 and c is 63. The small one is
    // expected, so spelling goes before byte order.
    QTest::newRow("several matches: the one spelled as typed up to normalisation first")
        << QStringList{capitalCDecomposed + ".jpg", smallCDecomposed + ".jpg"} << smallC
        << smallCDecomposed + ".jpg" << OpenError::None;
    // None of these may match: another letter, a longer name that begins with the letter, and
    // another suffix.
    QTest::newRow("no match") << QStringList{"b.jpg", "ab.jpg", "a.jpeg"} << s("a") << none
                              << OpenError::Missing;
    QTest::newRow("the match is a folder")
        << QStringList{"A.JPG/"} << s("a") << s("A.JPG") << OpenError::NotARegularFile;
    QTest::newRow("the match is a FIFO, never waited on")
        << QStringList{"A.JPG|"} << s("a") << s("A.JPG") << OpenError::NotARegularFile;
    QTest::newRow("an exact folder is not passed over")
        << QStringList{"a.jpg/", "A.jpg"} << s("a") << s("a.jpg") << OpenError::NotARegularFile;
    // No file is opened and yet no error is set, so a caller cannot tell this case by the error
    // alone; the path is empty.
    QTest::newRow("a slash names no file")
        << QStringList{"a.jpg"} << s("/") << none << OpenError::None;
}

void TestPictureFolder::open()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, typed);
    QFETCH(QString, opened);
    QFETCH(OpenError, error);
    for (const QString &entry : entries)
        make(entry);

    PictureFolder folder(slike());
    // open takes a single QChar, so a typed value in the table must be one UTF-16 unit; the
    // decomposed spellings can only be file names.
    const PictureFolder::Opened found = folder.open(typed.at(0));
    // Three cases: a missing file reports the exact name that was looked for, such as Slike/a.jpg;
    // the slash reports no path; any other row reports the entry found, even when it is a folder
    // or FIFO that was refused.
    const QString expected = opened.isEmpty() && error == OpenError::Missing
                                 ? slike() + u'/' + typed + ".jpg"
                                 : (opened.isEmpty() ? QString() : slike() + u'/' + opened);
    QCOMPARE(found.path, expected);
    QCOMPARE(found.file.error(), error);
    QCOMPARE(found.file.isOpen(), error == OpenError::None && !opened.isEmpty());
    // the same every time
    QCOMPARE(folder.open(typed.at(0)).path, expected);
}

void TestPictureFolder::folderChangedBetweenKeys()
{
    make("b.jpg");
    // One object lives through both changes, and the folder is not settled: its time stays recent,
    // and a file added or removed right after a lookup must still be noticed.
    PictureFolder folder(slike());
    QCOMPARE(folder.alternative(u'a'), std::nullopt);
    make("A.JPG");
    QCOMPARE(folder.alternative(u'a'), slike() + "/A.JPG");
    QVERIFY(QFile::remove(slike() + "/A.JPG"));
    QCOMPARE(folder.alternative(u'a'), std::nullopt);
}

void TestPictureFolder::replacedFolder()
{
    make("b.jpg");
    const QString other = dir->filePath("other");
    QVERIFY(QDir().mkdir(other));
    QFile file(other + "/A.JPG");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    settle(slike());
    settle(other);

    PictureFolder folder(slike());
    QCOMPARE(folder.alternative(u'a'), std::nullopt);
    QVERIFY(QDir().rename(slike(), dir->filePath("old")));
    QVERIFY(QDir().rename(other, slike()));
    // The folder now under the old name is a different one with an equally old time, so its age
    // alone gives no hint that the content changed.
    settle(slike());
    QCOMPARE(folder.alternative(u'a'), slike() + "/A.JPG");
    // One listing for each of the two folders; a lookup answered from the first would have missed
    // A.JPG.
    QCOMPARE(folder.listings(), 2);
}

void TestPictureFolder::thousandsOfFilesAreListedOnce()
{
    for (int i = 0; i < 3000; ++i)
        make(QStringLiteral("photo-%1.JPG").arg(i));
    make("A.JPG");
    settle(slike());

    PictureFolder folder(slike());
    // Each round has one key answered by another spelling and one with no match. All 400 lookups
    // must share a single listing, so misses may not cause a new one either.
    for (int i = 0; i < 200; ++i) {
        QCOMPARE(folder.open(u'a').path, slike() + "/A.JPG");
        QCOMPARE(folder.open(u'x').file.error(), OpenError::Missing);
    }
    QCOMPARE(folder.listings(), 1);
}

void TestPictureFolder::exactNameNeedsNoListing()
{
    make("a.jpg");
    PictureFolder folder(slike());
    QVERIFY(folder.open(u'a').file.isOpen());
    // The exact name is tried first, and the folder is read only when that fails.
    QCOMPARE(folder.listings(), 0);
}

QTEST_GUILESS_MAIN(TestPictureFolder)
#include "tst_picture_folder.moc"
