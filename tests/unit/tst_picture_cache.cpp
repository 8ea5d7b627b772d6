// SPDX-License-Identifier: GPL-3.0-or-later
// The cache of decoded corners: hits for an unchanged file only, and its two bounds.
#include "letter_display/picture_cache.h"

#include <QTest>

// Drives the picture cache with hand-made file identities and small filled images, so no file is
// read and the names serve only as keys. An entry is stored for a file name and a display area
// together with the file's state, and a lookup must present that same state to get it back. The
// slots build their own cache, so none depends on what another left in it. Three of them take rows
// from their _data partner: matching of states, eviction under either bound, and trust by the time
// between a file's last change and its keeping.
Q_DECLARE_METATYPE(FileIdentity)

class TestPictureCache : public QObject
{
    Q_OBJECT

private slots:
    void hitsOnlyTheSameStateOfTheFile_data();
    void hitsOnlyTheSameStateOfTheFile();
    void keepsProblemsToo();
    void newStateReplacesOld();
    void leastRecentlyUsedGoesFirst_data();
    void leastRecentlyUsedGoesFirst();
    void pictureLargerThanTheBoundIsNotKept();
    void racyEntriesAreNotTrusted_data();
    void racyEntriesAreNotTrusted();

private:
    // RGB32 takes 4 bytes a pixel, so the default picture weighs 64 bytes and a 10 x 10 one 400;
    // the byte bounds below are reckoned from this.
    static LoadedPicture picture(int width = 4, int height = 4)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::green);
        return {image, PictureProblem::None, QString()};
    }
    // Two calls differ in the inode alone. Both times lie microseconds after the epoch, so entries
    // kept without an explicit moment are expected to hit.
    static FileIdentity identity(std::uint64_t inode) { return {1, inode, 100, 5'000, 6'000}; }
    const QSize area{400, 600};
};

void TestPictureCache::hitsOnlyTheSameStateOfTheFile_data()
{
    QTest::addColumn<QString>("file");
    // QTest can carry this type in a column only because of the metatype declaration above.
    QTest::addColumn<FileIdentity>("identity");
    QTest::addColumn<QSize>("shownIn");
    QTest::addColumn<bool>("hit");
    const FileIdentity same = identity(7);
    // Works on a copy, so a row differs from the stored state in one field and a wrong hit names
    // the field that was ignored.
    auto changed = [&](auto change) {
        FileIdentity other = same;
        change(other);
        return other;
    };
    QTest::newRow("unchanged") << "Slike/a.jpg" << same << area << true;
    QTest::newRow("other file") << "Slike/b.jpg" << same << area << false;
    QTest::newRow("other area") << "Slike/a.jpg" << same << QSize(800, 1200) << false;
    QTest::newRow("replaced: other inode")
        << "Slike/a.jpg" << changed([](FileIdentity &i) { i.inode = 8; }) << area << false;
    QTest::newRow("other device") << "Slike/a.jpg" << changed([](FileIdentity &i) { i.device = 2; })
                                  << area << false;
    QTest::newRow("rewritten: other size")
        << "Slike/a.jpg" << changed([](FileIdentity &i) { i.size = 99; }) << area << false;
    QTest::newRow("touched: modified a nanosecond later")
        << "Slike/a.jpg" << changed([](FileIdentity &i) { ++i.modifiedNs; }) << area << false;
    // On Unix a program can set the modification time back after rewriting a file, but that moves
    // the change time, so both must match.
    QTest::newRow("status changed a nanosecond later")
        << "Slike/a.jpg" << changed([](FileIdentity &i) { ++i.changedNs; }) << area << false;
}

void TestPictureCache::hitsOnlyTheSameStateOfTheFile()
{
    QFETCH(QString, file);
    QFETCH(FileIdentity, identity);
    QFETCH(QSize, shownIn);
    QFETCH(bool, hit);
    PictureCache cache;
    // The fetched local hides the static function of the same name, hence the qualified call.
    cache.insert(QStringLiteral("Slike/a.jpg"), TestPictureCache::identity(7), area, picture());
    QCOMPARE(cache.find(file, identity, shownIn).has_value(), hit);
    QCOMPARE(cache.contains(file, identity, shownIn), hit);
}

void TestPictureCache::keepsProblemsToo()
{
    PictureCache cache;
    // A failed decode is an entry too: a hit may carry a null image, and callers must look at the
    // problem.
    cache.insert(QStringLiteral("Slike/d.jpg"), identity(3), area,
                 {QImage(), PictureProblem::Damaged, QStringLiteral("bad")});
    const std::optional<LoadedPicture> found =
        cache.find(QStringLiteral("Slike/d.jpg"), identity(3), area);
    QVERIFY(found);
    QCOMPARE(found->problem, PictureProblem::Damaged);
    QVERIFY(found->image.isNull());
}

void TestPictureCache::newStateReplacesOld()
{
    PictureCache cache;
    cache.insert(QStringLiteral("Slike/a.jpg"), identity(1), area, picture(10, 10));
    cache.insert(QStringLiteral("Slike/a.jpg"), identity(2), area, picture(20, 20));
    QCOMPARE(cache.size(), 1u);
    // 1600 bytes, not 2000: the 400 of the replaced picture must be given back.
    QCOMPARE(cache.bytes(), 20 * 20 * 4);
    QVERIFY(!cache.find(QStringLiteral("Slike/a.jpg"), identity(1), area));
    QCOMPARE(cache.find(QStringLiteral("Slike/a.jpg"), identity(2), area)->image.width(), 20);
}

void TestPictureCache::leastRecentlyUsedGoesFirst_data()
{
    QTest::addColumn<int>("maxEntries");
    QTest::addColumn<int>("maxBytes");
    // Each row leaves the other bound slack: three pictures of 400 bytes are 1200, far under
    // 1'000'000, while the second row allows 100 entries but exactly 1200 bytes.
    QTest::newRow("bound by count") << 3 << 1'000'000;
    QTest::newRow("bound by bytes") << 100 << 3 * 10 * 10 * 4;
}

void TestPictureCache::leastRecentlyUsedGoesFirst()
{
    QFETCH(int, maxEntries);
    QFETCH(int, maxBytes);
    PictureCache cache(maxEntries, maxBytes);
    const auto name = [](int i) {
        return QStringLiteral("Slike/%1.jpg").arg(i);
    };
    for (int i = 1; i <= 3; ++i)
        cache.insert(name(i), identity(i), area, picture(10, 10));
    // Full in both rows: three entries of three, or 1200 bytes with 400 more asked for.
    QVERIFY(!cache.hasRoomFor(10 * 10 * 4));
    // 1 is used again, so 2 is now the least recently used
    QVERIFY(cache.find(name(1), identity(1), area));
    // The order of use is now 2, 3, 1, and dropping 2 alone makes enough room under either bound.
    cache.insert(name(4), identity(4), area, picture(10, 10));
    QCOMPARE(cache.size(), 3u);
    QVERIFY(cache.bytes() <= maxBytes);
    QVERIFY(cache.contains(name(1), identity(1), area));
    QVERIFY(!cache.contains(name(2), identity(2), area));
    QVERIFY(cache.contains(name(3), identity(3), area));
    QVERIFY(cache.contains(name(4), identity(4), area));
}

void TestPictureCache::pictureLargerThanTheBoundIsNotKept()
{
    PictureCache cache(32, 1000);
    cache.insert(QStringLiteral("Slike/a.jpg"), identity(1), area, picture(4, 4));
    cache.insert(QStringLiteral("Slike/b.jpg"), identity(2), area, picture(100, 100));
    QVERIFY(!cache.contains(QStringLiteral("Slike/b.jpg"), identity(2), area));
    // 40000 bytes could not fit even in an empty cache of 1000, so refusing them must not evict
    // the 64 already held.
    QVERIFY(cache.contains(QStringLiteral("Slike/a.jpg"), identity(1), area));
}

// A file changed within its file system's clock tick of the moment it was kept could change again
// unseen; such an entry is decoded again at the next key.
void TestPictureCache::racyEntriesAreNotTrusted_data()
{
    constexpr std::int64_t second = 1'000'000'000;
    constexpr std::int64_t ms = 1'000'000;
    // 0.4 s past a whole second, so times on the whole second are told from those with a fraction.
    const std::int64_t cachedAt = 1'800'000'000 * second + 400 * ms;
    QTest::addColumn<std::int64_t>("modified");
    QTest::addColumn<std::int64_t>("changed");
    QTest::addColumn<std::int64_t>("cachedAt");
    QTest::addColumn<bool>("trusted");
    const std::int64_t wholeSecond = 1'800'000'000 * second;
    QTest::newRow("whole seconds, kept in the same second")
        << wholeSecond << wholeSecond << cachedAt << false;
    QTest::newRow("whole seconds, kept 1.5 s after: vfat's 2 s")
        << wholeSecond - second << wholeSecond - second << cachedAt + 100 * ms << false;
    QTest::newRow("whole seconds, kept 3 s after")
        << wholeSecond - 3 * second << wholeSecond - 3 * second << cachedAt << true;
    // The later of the two times decides: modified an hour before, but changed 0.4 s before it was
    // kept.
    QTest::newRow("an old file, its change time in the same second")
        << wholeSecond - 3600 * second << wholeSecond << cachedAt << false;
    QTest::newRow("nanoseconds, kept 5 ms after")
        << cachedAt - 5 * ms + 1 << cachedAt - 5 * ms + 1 << cachedAt << false;
    // The odd nanosecond gives the time a fraction. About 50 ms is then enough, though 400 ms is
    // not for a time on a whole second.
    QTest::newRow("nanoseconds, kept 50 ms after")
        << cachedAt - 50 * ms + 1 << cachedAt - 50 * ms + 1 << cachedAt << true;
}

void TestPictureCache::racyEntriesAreNotTrusted()
{
    QFETCH(std::int64_t, modified);
    QFETCH(std::int64_t, changed);
    QFETCH(std::int64_t, cachedAt);
    QFETCH(bool, trusted);
    PictureCache cache;
    const FileIdentity state{1, 7, 100, modified, changed};
    const QString file = QStringLiteral("Slike/a.jpg");
    cache.insert(file, state, area, picture(), cachedAt);
    QCOMPARE(cache.find(file, state, area).has_value(), trusted);
    QCOMPARE(cache.contains(file, state, area), trusted);
    // Asked without an identity, the cache must not report a state it would refuse to serve.
    QCOMPARE(cache.heldState(file, area).has_value(), trusted);
    // decoded again later, it is trusted from then on
    cache.insert(file, state, area, picture(), cachedAt + 10 * 1'000'000'000LL);
    // The state is the same, so only the later moment of keeping, now at least 10 s after the
    // change, can turn a refused entry into a hit.
    QVERIFY(cache.find(file, state, area));
}

// QImage needs no GUI application, so the test runs without a display.
QTEST_GUILESS_MAIN(TestPictureCache)
#include "tst_picture_cache.moc"
