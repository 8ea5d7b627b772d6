// SPDX-License-Identifier: GPL-3.0-or-later
// bigletters-slike check: a folder with one file of each problem kind against its report.
#include "slike/folder_check.h"
#include "support/test_photos.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Fills one temporary folder with files that each show a kind of problem, runs checkFolder() on it
// once, and compares the report with tables of expected rows. The folder and its report are made
// in initTestCase() and only read by the tests after it, so these do not depend on each other's
// order. One table covers the problems, another what a typed key would show. aCleanFolder() stands
// apart: it builds a folder of its own in which nothing is to be reported.
class TestFolderCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void problems_data();
    void problems();
    void noOtherProblems();
    void keys_data();
    void keys();
    void status();
    void aCleanFolder();

private:
    void write(const QString &name, const QByteArray &content) const;
    void picture(const QString &name, const QSize &size) const;
    QString slike() const { return dir.filePath(QStringLiteral("Slike")); }

    QTemporaryDir dir;
    // A snapshot taken at the end of initTestCase(); a file added to the folder later would not be
    // in it.
    FolderReport report;
};

void TestFolderCheck::write(const QString &name, const QByteArray &content) const
{
    QFile file(slike() + u'/' + name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

void TestFolderCheck::picture(const QString &name, const QSize &size) const
{
    // The format is given outright, so the suffix in the name has no say in what is written.
    QVERIFY(test_photos::upright(size).save(slike() + u'/' + name, "JPEG"));
}

// one file of each kind; no placeholder
void TestFolderCheck::initTestCase()
{
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Slike")));
    // Needs a file system that tells case apart; on another, the second picture would overwrite
    // the first.
    picture("a.jpg", {100, 100});
    picture("A.JPG", {100, 100});
    picture("b.jpg", {1000, 800});
    // Starts with the bytes of a JPEG and goes on as text, so it is recognised as a picture and
    // then fails to decode. t.jpg below lacks such a start and is expected as an unknown format
    // instead.
    write("d.jpg", QByteArray("\xFF\xD8\xFF\xE0 not really a picture"));
    write("t.jpg", "a text saved under a picture's name");
    write("v.jpg", test_photos::progressiveClaiming(30000, 30000));
    QVERIFY(QDir(slike()).mkdir("f.jpg"));
    // A plain open of a FIFO for reading waits until someone writes to it. Nobody does here, so a
    // check that opened it that way would hang the test.
    QCOMPARE(::mkfifo(qPrintable(slike() + "/p.jpg"), 0600), 0);
    // The letter c followed by a combining caron: it looks like the single character U+010D but is
    // another file name.
    picture(QStringLiteral("c\u030C.jpg"), {100, 100});
    write("readme.txt", "notes");
    // a name from an old system, in Latin-2: no key types it
    const int latin2 = ::open(QFile::encodeName(slike() + "/").append("\xe8.jpg").constData(),
                              O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    QVERIFY(latin2 >= 0);
    ::close(latin2);
    // the superuser reads every file, so this one can only be refused for others
    picture("n.jpg", {100, 100});
    // Mode 0 stops the file from being read, not from being removed, which depends on the folder's
    // permissions.
    QCOMPARE(::chmod(qPrintable(slike() + "/n.jpg"), 0), 0);
    report = checkFolder(slike());
}

// QDir cannot name a file whose name is no UTF-8, so removes it by its bytes
void TestFolderCheck::cleanupTestCase()
{
    QCOMPARE(::unlink(QFile::encodeName(slike() + "/").append("\xe8.jpg").constData()), 0);
}

void TestFolderCheck::problems_data()
{
    QTest::addColumn<FolderProblemKind>("kind");
    QTest::addColumn<QString>("file");
    QTest::addColumn<PictureProblem>("refusal");
    QTest::addColumn<QString>("detail"); // sizes for a cut picture, the other names otherwise

    using Kind = FolderProblemKind;
    const auto none = PictureProblem::None;
    // No empty.jpg was made, so the problem names a file that is not in the folder.
    QTest::newRow("missing placeholder")
        << Kind::MissingPlaceholder << "empty.jpg" << PictureProblem::Missing << "";
    // One pair of names gives two problems, one under each file with the other as its detail.
    QTest::newRow("names differing in case only, small")
        << Kind::DiffersOnlyInCase << "a.jpg" << none << "A.JPG";
    QTest::newRow("names differing in case only, capital")
        << Kind::DiffersOnlyInCase << "A.JPG" << none << "a.jpg";
    QTest::newRow("cut") << Kind::Cut << "b.jpg" << none << "1000x800 400x600";
    QTest::newRow("damaged") << Kind::Refused << "d.jpg" << PictureProblem::Damaged << "";
    QTest::newRow("not a picture")
        << Kind::Refused << "t.jpg" << PictureProblem::UnknownFormat << "";
    QTest::newRow("too large") << Kind::Refused << "v.jpg" << PictureProblem::TooLarge << "";
    QTest::newRow("a folder") << Kind::Refused << "f.jpg" << PictureProblem::NotARegularFile << "";
    QTest::newRow("a FIFO, never waited on")
        << Kind::Refused << "p.jpg" << PictureProblem::NotARegularFile << "";
    QTest::newRow("no key produces the name") << Kind::NoKey << "readme.txt" << none << "";
    // The byte E8 would have to be followed by continuation bytes in UTF-8, and a dot is none, so
    // the report shows U+FFFD in its place.
    QTest::newRow("a name that is no UTF-8")
        << Kind::NoKey << QStringLiteral("\uFFFD.jpg") << none << "";
    QTest::newRow("decomposed č") << Kind::OtherNormalisation << QStringLiteral("c\u030C.jpg")
                                  << none << QStringLiteral("\u010D.jpg");
    // Mode 0 does not stop the superuser, for whom n.jpg is an ordinary picture with no problem to
    // report. noOtherProblems() counts by the same condition.
    if (::geteuid() != 0)
        QTest::newRow("unreadable")
            << Kind::Refused << "n.jpg" << PictureProblem::NoPermission << "";
}

void TestFolderCheck::problems()
{
    QFETCH(FolderProblemKind, kind);
    QFETCH(QString, file);
    QFETCH(PictureProblem, refusal);
    QFETCH(QString, detail);
    const auto found =
        std::find_if(report.problems.cbegin(), report.problems.cend(), [&](const auto &problem) {
            return problem.kind == kind && problem.file == file;
        });
    // Must come before found is used, as a search without a match gives the end iterator.
    QVERIFY(found != report.problems.cend());
    QCOMPARE(found->refusal, refusal);
    if (kind == FolderProblemKind::Refused)
        QVERIFY2(!found->detail.isEmpty(), "the decoder's or the system's reason");
    // For b.jpg the picture's size and the part shown are joined as "1000x800 400x600"; for the
    // other kinds the detail column holds the other names, or nothing.
    if (kind == FolderProblemKind::Cut) {
        QCOMPARE(QStringLiteral("%1x%2 %3x%4")
                     .arg(found->size.width())
                     .arg(found->size.height())
                     .arg(found->shown.width())
                     .arg(found->shown.height()),
                 detail);
    } else {
        QCOMPARE(found->others.join(u','), detail);
    }
}

// No two rows share both kind and file, so each one found is a problem of its own. With the totals
// equal, 12 rows plus the unreadable file, there is no room for an unexpected one.
void TestFolderCheck::noOtherProblems()
{
    // the rows of problems_data
    QCOMPARE(report.problems.size(), ::geteuid() != 0 ? 13 : 12);
}

void TestFolderCheck::keys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<KeyOutcome>("shows");
    QTest::addColumn<QString>("file");
    QTest::newRow("own") << "a" << KeyOutcome::OwnPicture << "a.jpg";
    QTest::newRow("own, through another case") << "A" << KeyOutcome::OwnPicture << "A.JPG";
    // The key is a composed capital and the file a decomposed small letter, so the match has to
    // bridge both case and normalisation.
    QTest::newRow("own, through NFD")
        << QStringLiteral("\u010C") << KeyOutcome::OwnPicture << QStringLiteral("c\u030C.jpg");
    QTest::newRow("cut, still its own") << "b" << KeyOutcome::OwnPicture << "b.jpg";
    // d.jpg is there but refused, and without empty.jpg there is nothing to fall back on.
    QTest::newRow("refused, and no placeholder") << "d" << KeyOutcome::Nothing << "";
    QTest::newRow("missing, and no placeholder") << "e" << KeyOutcome::Nothing << "";
    QTest::newRow("a digit") << "7" << KeyOutcome::Nothing << "";
}

void TestFolderCheck::keys()
{
    QFETCH(QString, key);
    QFETCH(KeyOutcome, shows);
    QFETCH(QString, file);
    const auto found = std::find_if(report.keys.cbegin(), report.keys.cend(),
                                    [&](const KeyVerdict &verdict) { return verdict.key == key; });
    QVERIFY(found != report.keys.cend());
    QCOMPARE(found->shows, shows);
    QCOMPARE(found->file, file);
}

void TestFolderCheck::status()
{
    // 25 letters in two cases and 10 digits make 60 verdicts, including keys that show nothing.
    QCOMPARE(report.keys.size(), 25 * 2 + 10);
    QVERIFY(!report.allLettersShown());
    QCOMPARE(report.placeholder, PictureProblem::Missing);
}

// every letter and the placeholder, through whichever names
void TestFolderCheck::aCleanFolder()
{
    QTemporaryDir clean;
    const QString alphabet = slovenianAlphabet();
    for (const QChar letter : alphabet)
        QVERIFY(test_photos::upright({400, 600})
                    .save(clean.filePath(QString(letter) + ".jpg"), "JPEG"));
    QVERIFY(test_photos::upright({40, 60}).save(clean.filePath("empty.jpg"), "JPEG"));
    const FolderReport cleanReport = checkFolder(clean.path());
    QVERIFY(cleanReport.problems.isEmpty());
    QVERIFY(cleanReport.allLettersShown());
    QCOMPARE(cleanReport.placeholder, PictureProblem::None);
    // No digit has a picture here, so digits must fall back on empty.jpg, while a letter that did
    // so would fail the test.
    QVERIFY(std::all_of(cleanReport.keys.cbegin(), cleanReport.keys.cend(), [](const auto &key) {
        return key.key.isDigit() ? key.shows == KeyOutcome::Placeholder
                                 : key.shows == KeyOutcome::OwnPicture;
    }));
}

QTEST_GUILESS_MAIN(TestFolderCheck)
#include "tst_folder_check.moc"
