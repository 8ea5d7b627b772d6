// SPDX-License-Identifier: GPL-3.0-or-later
// Which sound file a key finds in Zvoki, by the picture folder's name rules with any sound
// file's extension; and the cache that keeps decoded sounds for the state of their file.
#include "sound/sound_cache.h"
#include "sound/sound_folder.h"

#include "platform/code_page.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The composed and decomposed spellings of č: smallC is the single code unit U+010D,
// smallCDecomposed is c followed by the combining caron U+030C. They are unequal as QStrings, so a
// key finds the other spelling only through the folder's name rules.
const QString smallC = QStringLiteral("\u010D");
const QString capitalC = QStringLiteral("\u010C");
const QString smallCDecomposed = QStringLiteral("c\u030C");

// A decoded mono sound with no problem text. With one channel, `samples` is also the number of
// floats held, which lets the cache's bound be counted in samples.
CachedSound samplesOf(std::size_t samples)
{
    Pcm pcm{48'000, 1, std::vector<float>(samples, 0.5f)};
    return {std::make_shared<const Pcm>(std::move(pcm)), {}};
}

// Everything but the inode is the same for every caller that leaves `modified` alone, so two
// states in the cache steps differ by their inode only.
FileIdentity identity(std::int64_t inode, std::int64_t modified = 1)
{
    return {1, std::uint64_t(inode), 100, modified, modified};
}

} // namespace

// The lookups run against real files in a temporary folder; the cache gets made-up states and
// touches no file. QTest fills each table from the _data slot and runs the test of the same name
// once per row.
class TestSoundFolder : public QObject
{
    Q_OBJECT

private slots:
    void soundOf_data();
    void soundOf();
    void filesKeysFind();
    void answersFromItsListing();
    void cache_data();
    void cache();
};

// Rows with both a.ogg and A.ogg need a file system that tells case apart; on another, the second
// name would open the first file again.
void TestSoundFolder::soundOf_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("found"); // empty: the key is silent

    // Gives a QString to build on: s("a.") + extension joins the two, while two char pointers
    // cannot be added.
    const auto s = [](auto text) {
        return QString(text);
    };
    QTest::newRow("ogg") << QStringList{"a.ogg"} << s("a") << s("a.ogg");
    // Each extension is alone in its folder, so a failing row names the one that is not
    // recognised.
    for (const char *extension : {"wav", "opus", "mp3", "m4a", "aac", "oga", "flac"})
        QTest::addRow("%s", extension)
            << QStringList{s("a.") + extension} << s("a") << s("a.") + extension;
    QTest::newRow("Shift with only the small name") << QStringList{"a.ogg"} << s("A") << s("a.ogg");
    QTest::newRow("only the capital's name") << QStringList{"A.mp3"} << s("a") << s("A.mp3");
    QTest::newRow("a recorder's .WAV") << QStringList{"R.WAV"} << s("r") << s("R.WAV");
    QTest::newRow("NFD č from a Mac")
        << QStringList{smallCDecomposed + ".m4a"} << smallC << smallCDecomposed + ".m4a";
    QTest::newRow("NFC č for the capital key")
        << QStringList{smallC + ".ogg"} << capitalC << smallC + ".ogg";
    // With both files there, each key gets its own case. Byte order alone would give A.ogg to both
    // keys, as A (0x41) comes before a (0x61).
    QTest::newRow("both cases: small") << QStringList{"a.ogg", "A.ogg"} << s("a") << s("a.ogg");
    QTest::newRow("both cases: capital") << QStringList{"a.ogg", "A.ogg"} << s("A") << s("A.ogg");
    QTest::newRow("the exact name before a lower one of another case")
        << QStringList{"B.ogg", "b.wav"} << s("b") << s("b.wav");
    // Both stems fit exactly, so the whole names decide: o comes before w. The entries are listed
    // the other way round, so the order of creation cannot give the right answer by chance.
    QTest::newRow("two formats: the lowest name")
        << QStringList{"a.wav", "a.ogg"} << s("a") << s("a.ogg");
    // a.OGG does not count as exact for the key a, because its extension is in capitals. All three
    // then compare by bytes, and A.OGG wins: A before a, then O before o.
    QTest::newRow("no exact name: the lowest byte by byte")
        << QStringList{"a.OGG", "A.ogg", "A.OGG"} << s("a") << s("A.OGG");
    QTest::newRow("a picture is no sound") << QStringList{"a.jpg", "a.txt"} << s("a") << QString();
    QTest::newRow("another letter's, or a word's")
        << QStringList{"b.ogg", "ab.ogg", "avto.mp3"} << s("a") << QString();
    QTest::newRow("no placeholder sound")
        << QStringList{"empty.ogg", "empty.wav"} << s("x") << QString();
    QTest::newRow("a name without a stem") << QStringList{".ogg"} << s(".") << QString();
    QTest::newRow("a slash names no file") << QStringList{"a.ogg"} << s("/") << QString();
}

// The files are created empty, since only their names matter here. Each QFile closes at the end of
// its turn, before the folder is listed.
void TestSoundFolder::soundOf()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, typed);
    QFETCH(QString, found);
    const QTemporaryDir dir;
    for (const QString &entry : entries) {
        QFile file(dir.filePath(entry));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    SoundFolder folder(dir.path());
    folder.listNow();
    const std::optional<QString> sound = folder.soundOf(typed.at(0));
    // A silent key is compared as an empty string. filePath of an empty name would give the
    // folder's own path, so that case is picked out first.
    QCOMPARE(sound.value_or(QString()), found.isEmpty() ? QString() : dir.filePath(found));
}

// Gathers what all keys of the code page would play. a.wav and A.wav are both there, each exact
// for its own key, while b.ogg appears once although b and B both find it.
void TestSoundFolder::filesKeysFind()
{
    const QTemporaryDir dir;
    for (const char *name : {"b.ogg", "a.wav", "A.wav", "empty.ogg", "avto.mp3", "x.jpg"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    SoundFolder folder(dir.path());
    folder.listNow();
    // The comparison minds the order: A before a before b, not the order in which the files were
    // created.
    const QStringList expected{dir.filePath("A.wav"), dir.filePath("a.wav"), dir.filePath("b.ogg")};
    QCOMPARE(folder.filesKeysFind(CodePage::centralEuropean()), expected);
}

void TestSoundFolder::answersFromItsListing()
{
    QTemporaryDir dir;
    SoundFolder folder(dir.path());
    QFile file(dir.filePath("k.ogg"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // the key never reads the folder: before a listing there is nothing to find
    QVERIFY(!folder.soundOf(u'k'));
    folder.listNow();
    QCOMPARE(folder.soundOf(u'k').value_or(QString()), dir.filePath("k.ogg"));
    // the whole folder taken away: its listing has no names
    QVERIFY(QDir(dir.path()).removeRecursively());
    folder.listNow();
    QVERIFY(!folder.soundOf(u'k'));
}

// The steps of a row run in order on one cache, so an earlier step, even a successful find, can
// change what a later one meets.
void TestSoundFolder::cache_data()
{
    // each step: "+FILE:INODE:SAMPLES" keeps a sound, "?FILE:INODE" must find one,
    // "!FILE:INODE" must not; the cache holds 1000 samples' bytes
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("a hit") << QStringList{"+a:1:100", "?a:1"};
    QTest::newRow("a changed file is decoded again") << QStringList{"+a:1:100", "!a:2"};
    QTest::newRow("a newer state replaces the older")
        << QStringList{"+a:1:100", "+a:2:100", "?a:2", "!a:1"};
    // a and b fill 800 of 1000 samples. Finding a makes b the one unused for longest, so when c
    // would bring the total to 1200, b goes and a stays.
    QTest::newRow("the least recently used goes first")
        << QStringList{"+a:1:400", "+b:1:400", "?a:1", "+c:1:400", "?a:1", "!b:1", "?c:1"};
    // 2000 samples can never fit in 1000. The sound is turned away without pushing out a, which
    // would have gained nothing.
    QTest::newRow("a sound larger than the whole bound is not kept")
        << QStringList{"+a:1:100", "+big:1:2000", "!big:1", "?a:1"};
    // With a at 900 samples, the problem has to fit into the bytes of the remaining 100, or one of
    // the two would be missing.
    QTest::newRow("a problem is kept too, and costs next to nothing")
        << QStringList{"+a:1:900", "+bad:1:0", "?a:1", "?bad:1"};
}

void TestSoundFolder::cache()
{
    QFETCH(QStringList, steps);
    SoundCache cache(1000 * sizeof(float));
    for (const QString &step : steps) {
        // "+a:1:400" becomes a, 1 and 400. Steps that only look have two parts, so parts[2] may be
        // read only in the branch for "+".
        const QStringList parts = step.mid(1).split(u':');
        const QString file = parts[0];
        const FileIdentity state = identity(parts[1].toInt());
        if (step.startsWith(u'+')) {
            // 0 samples stands for a file that could not be decoded: no sound, only the reason.
            const int samples = parts[2].toInt();
            cache.insert(file, state,
                         samples > 0 ? samplesOf(samples)
                                     : CachedSound{nullptr, QStringLiteral("datoteka ni zvok")});
        } else {
            // One check for both signs: "?" needs a sound to be found, "!" needs none. The message
            // names the step that failed.
            QVERIFY2(cache.find(file, state).has_value() == step.startsWith(u'?'),
                     qPrintable(step));
        }
        // The bound must hold after every step, not just at the end of the row.
        QVERIFY(cache.bytes() <= 1000 * sizeof(float));
    }
}

QTEST_GUILESS_MAIN(TestSoundFolder)
#include "tst_sound_folder.moc"
