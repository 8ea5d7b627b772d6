// SPDX-License-Identifier: GPL-3.0-or-later
// The folder's listing on a thread of its own: what it keeps, when it lists again, and a key that
// took its other spelling from a listing the folder has changed since.
#include "key_files/folder_listing.h"
#include "letter_display/letter_display.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

class TestFolderListing : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void keepsTheNamesAsked_data();
    void keepsTheNamesAsked();
    void listsAgainAtEachChange_data();
    void listsAgainAtEachChange();
    void aKeyIsCorrectedByTheNewListing();

private:
    void make(const QString &name) const;
    QString slike() const { return folder.filePath(QStringLiteral("Slike")); }
    QTemporaryDir folder;
};

void TestFolderListing::init()
{
    folder.remove();
    folder = QTemporaryDir();
    QVERIFY(QDir().mkpath(slike()));
}

void TestFolderListing::make(const QString &name) const
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::green);
    QVERIFY(image.save(slike() + u'/' + name, "JPEG"));
}

void TestFolderListing::keepsTheNamesAsked_data()
{
    QTest::addColumn<QStringList>("extensions");
    QTest::addColumn<QStringList>("kept");
    QTest::newRow("pictures, in any case of the extension")
        << QStringList{"jpg"} << QStringList{"A.JPG", "b.jpg", "č.Jpg"};
    // the sound files another folder of the program holds
    QTest::newRow("other extensions") << QStringList{"wav", "ogg"} << QStringList{"a.WAV", "c.ogg"};
    QTest::newRow("every name") << QStringList{} << QStringList{"A.JPG", "a.WAV",     "b.jpg",
                                                                "c.ogg", "notes.txt", "č.Jpg"};
}

void TestFolderListing::keepsTheNamesAsked()
{
    QFETCH(QStringList, extensions);
    QFETCH(QStringList, kept);
    for (const char *name : {"A.JPG", "b.jpg", "č.Jpg", "a.WAV", "c.ogg", "notes.txt"})
        make(QString::fromUtf8(name));
    // a name no key produces, though it ends in .jpg: not UTF-8
    const QByteArray notUtf8 = slike().toUtf8() + "/\xff.jpg";
    QVERIFY(::close(::creat(notUtf8.constData(), 0600)) == 0);
    FolderListing listing(slike(), extensions);
    QTRY_VERIFY(listing.latest().current);
    QCOMPARE(listing.latest().names->names, kept);
    QCOMPARE(listing.latest().names->namesNotInUtf8,
             extensions.contains(u"jpg") || extensions.isEmpty() ? QList<QByteArray>{"\xff.jpg"}
                                                                 : QList<QByteArray>{});
}

// every change, reported by the system, is answered by a listing that holds it
void TestFolderListing::listsAgainAtEachChange_data()
{
    QTest::addColumn<QString>("change"); // add, remove, rename
    QTest::addColumn<QStringList>("after");
    QTest::newRow("a file added") << "add" << QStringList{"a.jpg", "b.jpg", "c.jpg"};
    QTest::newRow("a file removed") << "remove" << QStringList{"a.jpg"};
    QTest::newRow("a file renamed") << "rename" << QStringList{"a.jpg", "d.jpg"};
}

void TestFolderListing::listsAgainAtEachChange()
{
    QFETCH(QString, change);
    QFETCH(QStringList, after);
    make(QStringLiteral("a.jpg"));
    make(QStringLiteral("b.jpg"));
    FolderListing listing(slike(), {QStringLiteral("jpg")});
    QTRY_VERIFY(listing.latest().current);
    const int first = listing.latest().generation;
    if (change == u"add")
        make(QStringLiteral("c.jpg"));
    else if (change == u"remove")
        QVERIFY(QFile::remove(slike() + QStringLiteral("/b.jpg")));
    else
        QVERIFY(
            QFile::rename(slike() + QStringLiteral("/b.jpg"), slike() + QStringLiteral("/d.jpg")));
    QTRY_COMPARE(listing.latest().names->names, after);
    QVERIFY(listing.latest().generation > first);
    QTRY_VERIFY(listing.latest().current);
}

// a key typed before the listing under way names another file shows that file once it is listed
void TestFolderListing::aKeyIsCorrectedByTheNewListing()
{
    const QString start = QDir::currentPath();
    QDir::setCurrent(folder.path());
    make(QStringLiteral("empty.jpg"));
    LetterDisplay display(QSize(400, 600));
    QStringList shown;
    connect(&display, &LetterDisplay::pictureReady,
            [&](const PictureShown &picture) { shown.append(picture.pictureFile); });
    // the placeholder for b, before any other spelling of it is there
    std::optional<KeyShown> key = display.keyPress(QStringLiteral("b"));
    QVERIFY(key);
    QTRY_COMPARE(shown.value(0, key->picture ? key->picture->pictureFile : QString()),
                 QStringLiteral("Slike/empty.jpg"));
    shown.clear();
    make(QStringLiteral("B.JPG"));
    key = display.keyPress(QStringLiteral("b"));
    QVERIFY(key);
    const QString atOnce = key->picture ? key->picture->pictureFile : QString();
    // shown at once from the old listing, or brought once the new one has it: B.JPG in the end
    QTRY_COMPARE(shown.isEmpty() ? atOnce : shown.last(), QStringLiteral("Slike/B.JPG"));
    QDir::setCurrent(start);
}

QTEST_GUILESS_MAIN(TestFolderListing)
#include "tst_folder_listing.moc"
