// SPDX-License-Identifier: GPL-3.0-or-later
// The family's picture folder: where the Pictures folder is and what it holds, against the folder
// the tool makes into and checks; and the Pictures folder read from the desktop's user-dirs.dirs.
#include "slike/family_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Checks which folder counts as the family's picture folder and where browsing for it starts. One
// table gives the Pictures folder directly to familyFolderIn(), after laying out what should exist
// on disk. The other writes a user-dirs.dirs into a private configuration folder, points the
// environment at it and asks familyFolder(), so the reading of the desktop's settings is covered
// too. Each row works in a temporary folder of its own, which takes the place of "~" in the paths.
class TestFamilyFolder : public QObject
{
    Q_OBJECT

private slots:
    void rule_data();
    void rule();
    void fromTheDesktop_data();
    void fromTheDesktop();

private:
    QTemporaryDir home;
};

// Paths in the rows are under a private home, written "~"; "made" lists what exists beforehand,
// a trailing slash for a folder
void TestFamilyFolder::rule_data()
{
    QTest::addColumn<QString>("pictures");
    QTest::addColumn<QStringList>("made");
    QTest::addColumn<QString>("expectedPictures");
    QTest::addColumn<QString>("expectedStart");

    QTest::newRow("Pictures without Slike: Slike in it, to be made")
        << "~/Pictures" << QStringList{"Pictures/"} << "~/Pictures/Slike"
        << "~/Pictures";
    QTest::newRow("Pictures with Slike")
        << "~/Pictures" << QStringList{"Pictures/Slike/"} << "~/Pictures/Slike"
        << "~/Pictures";
    QTest::newRow("Pictures that does not exist yet")
        << "~/Pictures" << QStringList{} << "~/Pictures/Slike"
        << "~/Pictures";
    // A Pictures folder already called Slike is used itself, not given another Slike inside, and
    // the start is then its parent.
    QTest::newRow("the Slovenian Pictures folder is the family's")
        << "~/Slike" << QStringList{"Slike/"} << "~/Slike"
        << "~";
    QTest::newRow("the Slovenian one not made yet is still the family's")
        << "~/Slike" << QStringList{} << "~/Slike"
        << "~";
    // The last part of this path is empty if it is simply cut at the final slash, which would hide
    // the name Slike.
    QTest::newRow("a trailing slash changes nothing")
        << "~/Slike/" << QStringList{"Slike/"} << "~/Slike"
        << "~";
    // Only the inner folder is listed, as making it makes the outer one too.
    QTest::newRow("a Slike folder in the Slovenian one, as earlier versions used, wins")
        << "~/Slike" << QStringList{"Slike/Slike/"} << "~/Slike/Slike"
        << "~/Slike";
    // The folder comes before the file in the list, because opening a file for writing does not
    // create its folder.
    QTest::newRow("a file named Slike in the Slovenian one is no folder")
        << "~/Slike" << QStringList{"Slike/", "Slike/Slike"} << "~/Slike"
        << "~";
    QTest::newRow("the name is Slike exactly, as the program reads it")
        << "~/slike" << QStringList{"slike/"} << "~/slike/Slike"
        << "~/slike";
    QTest::newRow("no Pictures folder set: the home folder") << "~" << QStringList{} << "~/Slike"
                                                             << "~";
    // Has no "~" to replace, so this row asks about the real root. It expects a single slash in
    // the joined path.
    QTest::newRow("the root folder") << "/" << QStringList{} << "/Slike"
                                     << "/";
}

void TestFamilyFolder::rule()
{
    QFETCH(QString, pictures);
    QFETCH(QStringList, made);
    QFETCH(QString, expectedPictures);
    QFETCH(QString, expectedStart);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Takes the path by value, so the replacement changes a copy and the row's own text stays as
    // it was.
    const auto underHome = [&](QString path) {
        return path.replace(u'~', dir.path());
    };
    for (const QString &path : made) {
        if (path.endsWith(u'/')) {
            QVERIFY(QDir(dir.path()).mkpath(path));
        } else {
            QFile file(dir.filePath(path));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }

    const FamilyFolder folder = familyFolderIn(underHome(pictures));
    QCOMPARE(folder.pictures, underHome(expectedPictures));
    QCOMPARE(folder.startIn, underHome(expectedStart));
}

// what user-dirs.dirs says, as xdg-user-dirs writes it for a language
void TestFamilyFolder::fromTheDesktop_data()
{
    QTest::addColumn<QByteArray>("userDirs");
    QTest::addColumn<QString>("expectedPictures");

    QTest::newRow("Slovenian") << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Namizje\"\n"
                                             "XDG_PICTURES_DIR=\"$HOME/Slike\"\n")
                               << "~/Slike";
    QTest::newRow("English") << QByteArray("XDG_PICTURES_DIR=\"$HOME/Pictures\"\n")
                             << "~/Pictures/Slike";
    QTest::newRow("a name with a space")
        << QByteArray("XDG_PICTURES_DIR=\"$HOME/Moje slike\"\n") << "~/Moje slike/Slike";
    QTest::newRow("no Pictures entry: the home folder")
        << QByteArray("XDG_MUSIC_DIR=\"$HOME/Glasba\"\n") << "~/Slike";
    QTest::newRow("no user-dirs.dirs: the home folder") << QByteArray() << "~/Slike";
}

void TestFamilyFolder::fromTheDesktop()
{
    QFETCH(QByteArray, userDirs);
    QFETCH(QString, expectedPictures);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString config = dir.filePath(QStringLiteral(".config"));
    QVERIFY(QDir().mkpath(config));
    // A null array means no file at all, which is a different case from a file without a Pictures
    // entry. The block closes the file at its end, so its content is on disk before familyFolder()
    // reads it.
    if (!userDirs.isNull()) {
        QFile file(config + QStringLiteral("/user-dirs.dirs"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(userDirs);
    }
    // Set before the call, so that the answer comes from this row's file and not from the settings
    // of whoever runs the test. Both hold for the whole process, and each row sets them anew.
    qputenv("HOME", dir.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());

    QCOMPARE(familyFolder().pictures, QString(expectedPictures).replace(u'~', dir.path()));
}

QTEST_GUILESS_MAIN(TestFamilyFolder)
#include "tst_family_folder.moc"
