// SPDX-License-Identifier: GPL-3.0-or-later
// A new sound made the one its letter's keys play: the files the name rules would pick before
// it moved aside whole, and nothing else; a move that cannot be done leaves every file and says
// which the key still plays.
#include "slike/sound_placer.h"
#include "sound/sound_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString smallC = QStringLiteral("\u010D");
const QString capitalC = QStringLiteral("\u010C");
const QString smallCDecomposed = QStringLiteral("c\u030C");

// True only when every byte was taken. An existing file is emptied first, and the QFile closes as
// the function returns, so the content can be read back at once.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as empty, so a missing file fails any comparison with
// expected content.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Takes a copy, so the caller's list keeps its order; used where only the set of names matters.
QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

} // namespace

// Each test builds a folder, places "new" under a letter's name and then looks at both the
// returned placement and the files on disk, so a report that differs from what was done fails too.
class TestSoundPlacer : public QObject
{
    Q_OBJECT

private slots:
    void placeKeySound_data();
    void placeKeySound();
    void withoutMovingTellsWhatPlays();
    void failedMoveLeavesEveryFile();
    void takenAsideNameIsNeverReplaced();
};

void TestSoundPlacer::placeKeySound_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("movedAside"); // in the order the rules gave them
    QTest::addColumn<QStringList>("left");       // the folder's files afterwards, the new one too

    const auto s = [](auto text) {
        return QString(text);
    };
    QTest::newRow("an empty folder")
        << QStringList{} << s("h.ogg") << QStringList{} << QStringList{"h.ogg"};
    // h.m4a comes before h.ogg in byte order, so both keys would go on playing it if it stayed.
    QTest::newRow("an older m4a, picked first")
        << QStringList{"h.m4a"} << s("h.ogg") << QStringList{"h.m4a"} << QStringList{"h.ogg"};
    // h.ogg comes before h.wav, so the new file is picked anyway and the wav has no reason to
    // move.
    QTest::newRow("a wav after the new name is played by no key")
        << QStringList{"h.wav"} << s("h.ogg") << QStringList{} << QStringList{"h.ogg", "h.wav"};
    // K.ogg is the exact name for the capital key. Once it is gone, k.OGG still comes before k.ogg
    // for that key, as O is lower than o, so it has to move as well.
    QTest::newRow("the capital key's own, and the extension in capitals")
        << QStringList{"K.ogg", "k.OGG"} << s("k.ogg") << QStringList{"K.ogg", "k.OGG"}
        << QStringList{"k.ogg"};
    // The capital key has no exact name here, so bytes decide: the decomposed name begins with c
    // (0x63), below the first byte of č (0xC4), and would win despite its .wav.
    QTest::newRow("NFC and NFD č")
        << QStringList{smallC + ".m4a", smallCDecomposed + ".wav"} << smallC + ".ogg"
        << QStringList{smallC + ".m4a", smallCDecomposed + ".wav"} << QStringList{smallC + ".ogg"};
    QTest::newRow("other letters, words, pictures and notes stay")
        << QStringList{"i.m4a", "hh.m4a", "hisa.mp3", "h.jpg", "h.txt"} << s("h.ogg")
        << QStringList{} << QStringList{"h.jpg", "h.ogg", "h.txt", "hh.m4a", "hisa.mp3", "i.m4a"};
    // The old content is overwritten and not kept: nothing is reported as moved aside.
    QTest::newRow("the same name is replaced, as asked")
        << QStringList{"h.ogg"} << s("h.ogg") << QStringList{} << QStringList{"h.ogg"};
}

void TestSoundPlacer::placeKeySound()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, name);
    QFETCH(QStringList, movedAside);
    QFETCH(QStringList, left);
    const QTemporaryDir dir;
    for (const QString &entry : entries)
        QVERIFY(writeFile(dir.filePath(entry), "old " + entry.toUtf8()));

    // The :: is needed because the test slot has the same name and would hide the free function.
    const KeySoundPlacement placement = ::placeKeySound(dir.path(), name, "new", true, true);
    QCOMPARE(placement.placed.result, PlaceResult::Placed);
    QVERIFY(placement.keysPlayTheNewFile());
    QCOMPARE(contentOf(dir.filePath(name)), QByteArray("new"));
    // the program's rules, asked afresh: both keys play the new file
    SoundFolder folder(dir.path());
    folder.listNow();
    for (const QChar key : keysOfSound(name))
        QCOMPARE(folder.soundOf(key).value_or(QString()), dir.filePath(name));
    // QDir::Files leaves out the stari folder, so only what stayed beside the new file is
    // compared.
    QCOMPARE(sorted(QDir(dir.path()).entryList(QDir::Files)), sorted(left));
    // each moved whole into stari, under its own name, and said so
    QCOMPARE(placement.movedAside.size(), movedAside.size());
    // The sizes were compared just above, so at(i) is valid in both lists. The order must match
    // too: it is the order in which the rules picked the files.
    for (qsizetype i = 0; i < movedAside.size(); ++i) {
        const QString aside = dir.filePath("stari/" + movedAside.at(i));
        QCOMPARE(placement.movedAside.at(i).from, dir.filePath(movedAside.at(i)));
        QCOMPARE(placement.movedAside.at(i).to, aside);
        // Every old file holds its own name, so this also shows that no two were swapped on the
        // way.
        QCOMPARE(contentOf(aside), "old " + movedAside.at(i).toUtf8());
    }
}

// The new file is written even when nothing may be moved; h.m4a still comes before it, and the
// placement names it as the one played.
void TestSoundPlacer::withoutMovingTellsWhatPlays()
{
    const QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("h.m4a"), "old"));
    const KeySoundPlacement placement = ::placeKeySound(dir.path(), "h.ogg", "new", false, false);
    QCOMPARE(placement.placed.result, PlaceResult::Placed);
    QVERIFY(!placement.keysPlayTheNewFile());
    QCOMPARE(placement.stillPlayed, dir.filePath("h.m4a"));
    // 0 tells a move that was not tried from one that failed, which gives another number in the
    // next test.
    QCOMPARE(placement.moveErrorNumber, 0);
    QCOMPARE(contentOf(dir.filePath("h.m4a")), QByteArray("old"));
}

void TestSoundPlacer::failedMoveLeavesEveryFile()
{
    // a file where the aside folder would be: no move can be done
    const QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("h.m4a"), "old"));
    QVERIFY(writeFile(dir.filePath("stari"), "a note"));
    const KeySoundPlacement placement = ::placeKeySound(dir.path(), "h.ogg", "new", true, true);
    // Placing and moving are reported apart: the new file is there although the older one could
    // not be moved out of its way.
    QCOMPARE(placement.placed.result, PlaceResult::Placed);
    QVERIFY(!placement.keysPlayTheNewFile());
    QCOMPARE(placement.stillPlayed, dir.filePath("h.m4a"));
    // Any number but 0 will do, as which error comes depends on the system.
    QVERIFY(placement.moveErrorNumber != 0);
    QVERIFY(placement.movedAside.isEmpty());
    QCOMPARE(contentOf(dir.filePath("h.m4a")), QByteArray("old"));
    QCOMPARE(contentOf(dir.filePath("stari")), QByteArray("a note"));
}

// Two aside names are taken beforehand, one by a file and one by a link, and the move has to get
// past both without touching either.
void TestSoundPlacer::takenAsideNameIsNeverReplaced()
{
    const QTemporaryDir dir;
    const QTemporaryDir elsewhere;
    // Kept in a folder of its own, so it can be reached only through the link.
    const QString victim = elsewhere.filePath("victim");
    QVERIFY(writeFile(victim, "someone else's"));
    QVERIFY(QDir(dir.path()).mkdir("stari"));
    QVERIFY(writeFile(dir.filePath("stari/h.m4a"), "moved before"));
    // Writing to this name would follow the link and change the victim; checking only for regular
    // files would miss it.
    QVERIFY(QFile::link(victim, dir.filePath("stari/h-2.m4a")));
    QVERIFY(writeFile(dir.filePath("h.m4a"), "old"));

    const KeySoundPlacement placement = ::placeKeySound(dir.path(), "h.ogg", "new", true, true);
    QVERIFY(placement.keysPlayTheNewFile());
    QCOMPARE(placement.movedAside.size(), 1);
    // h.m4a is taken, h-2.m4a is taken by the link, so the first free name is h-3.m4a.
    QCOMPARE(placement.movedAside.first().to, dir.filePath("stari/h-3.m4a"));
    QCOMPARE(contentOf(dir.filePath("stari/h-3.m4a")), QByteArray("old"));
    QCOMPARE(contentOf(dir.filePath("stari/h.m4a")), QByteArray("moved before"));
    // The link must still be a link, and the check after it shows that nothing was written through
    // it.
    QVERIFY(QFileInfo(dir.filePath("stari/h-2.m4a")).isSymLink());
    QCOMPARE(contentOf(victim), QByteArray("someone else's"));
}

QTEST_GUILESS_MAIN(TestSoundPlacer)
#include "tst_sound_placer.moc"
