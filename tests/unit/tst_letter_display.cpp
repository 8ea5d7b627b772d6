// SPDX-License-Identifier: GPL-3.0-or-later
// The whole key path without a window: typed text in; caption, chosen file and problem out.
#include "letter_display/letter_display.h"
#include "support/colours.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>

#include <fcntl.h>
#include <sys/stat.h>

class TestLetterDisplay : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void keyPress_data();
    void keyPress();
    void charactersOutsideTheCodePageChangeNothing();
    void missingPlaceholderIsToldOnce();
    void pictureAreaInScreenPixels();
    void keyLogTellsEachKeysWay_data();
    void keyLogTellsEachKeysWay();
    void changedFileShowsAtNextKey_data();
    void changedFileShowsAtNextKey();
    void onlyTheLatestKeysPictureShows_data();
    void onlyTheLatestKeysPictureShows();
    void slowPicturesAreDecodedAheadWhenIdle();
    void largeJpegsAreDecodedAhead();
    void aheadResultIsNotShownForANewerKey();

private:
    // what the key shows: its caption at once and, when decoded, its picture
    struct Seen
    {
        QString caption;
        PictureShown picture;
    };
    static std::optional<Seen> press(LetterDisplay &display, const QString &typed);
    void picture(const QString &name, QColor colour) const;
    // a picture larger than the area, so slow to decode, by default in a format other than JPEG
    void largePicture(const QString &name, const char *format = "PNG") const;
    // each decode's file and whether it was one ahead of keys, in the order they ended
    using Decodes = QList<QPair<QString, bool>>;
    static void recordDecodes(LetterDisplay &display, Decodes &into);
    // the files decoded for keys, in the order their decodes ended
    static QStringList keyDecodes(const Decodes &decodes);

    const QSize area{400, 600};
    QTemporaryDir folder;
    QString startDir;
};

// whether the file's last change lies further back than the cache's racy window
static bool settled(const QString &path)
{
    const std::optional<FileIdentity> state = identityOf(path);
    if (!state)
        return false;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::int64_t nowNs = std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    return nowNs - std::max(state->modifiedNs, state->changedNs) >
           PictureCache::racyWindowNs(*state);
}

void TestLetterDisplay::picture(const QString &name, QColor colour) const
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(folder.filePath(QStringLiteral("Slike/") + name), "JPEG"));
}

std::optional<TestLetterDisplay::Seen> TestLetterDisplay::press(LetterDisplay &display,
                                                                const QString &typed)
{
    std::optional<PictureShown> ready;
    const QMetaObject::Connection connection = QObject::connect(
        &display, &LetterDisplay::pictureReady, [&](const PictureShown &shown) { ready = shown; });
    const std::optional<KeyShown> shown = display.keyPress(typed);
    if (shown && !shown->picture)
        static_cast<void>(QTest::qWaitFor([&] { return ready.has_value(); }, 10000));
    QObject::disconnect(connection);
    if (!shown)
        return std::nullopt;
    return Seen{shown->caption, shown->picture ? *shown->picture : ready.value_or(PictureShown{})};
}

void TestLetterDisplay::largePicture(const QString &name, const char *format) const
{
    QImage image(1200, 900, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QVERIFY(image.save(folder.filePath(QStringLiteral("Slike/") + name), format));
}

void TestLetterDisplay::recordDecodes(LetterDisplay &display, Decodes &into)
{
    connect(&display, &LetterDisplay::decoded, [&into](const QString &name, bool ahead) {
        into.append({name, ahead});
    });
}

QStringList TestLetterDisplay::keyDecodes(const Decodes &decodes)
{
    QStringList files;
    for (const auto &[file, ahead] : decodes) {
        if (!ahead)
            files.append(file);
    }
    return files;
}

void TestLetterDisplay::init()
{
    QVERIFY(folder.isValid());
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("Slike/f.jpg")));
    startDir = QDir::currentPath();
    QDir::setCurrent(folder.path());
    picture(QStringLiteral("empty.jpg"), Qt::blue);
    picture(QStringLiteral("a.jpg"), Qt::green);
    picture(QStringLiteral("č.jpg"), Qt::red);
    QFile damaged(QStringLiteral("Slike/d.jpg"));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write("\xff\xd8\xff not really");
    // a FIFO would hold a reader forever
    QCOMPARE(::mkfifo("Slike/p.jpg", 0600), 0);
}

void TestLetterDisplay::cleanup()
{
    QDir::setCurrent(startDir);
    folder.remove();
    folder = QTemporaryDir();
}

void TestLetterDisplay::keyPress_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("file");
    QTest::addColumn<PictureProblem>("ownPicture");
    QTest::addColumn<QColor>("colour");
    const QString own = QStringLiteral("Slike/a.jpg");
    const QString placeholder = QStringLiteral("Slike/empty.jpg");
    QTest::newRow("own picture") << "a"
                                 << "A" << own << PictureProblem::None << QColor(Qt::green);
    QTest::newRow("own picture, č") << "č"
                                    << "Č"
                                    << "Slike/č.jpg" << PictureProblem::None << QColor(Qt::red);
    QTest::newRow("Shift with only the small name: its picture")
        << "A"
        << "A" << own << PictureProblem::None << QColor(Qt::green);
    QTest::newRow("no picture: placeholder")
        << "x"
        << "X" << placeholder << PictureProblem::Missing << QColor(Qt::blue);
    QTest::newRow("Exist false for a folder: placeholder")
        << "f"
        << "F" << placeholder << PictureProblem::NotARegularFile << QColor(Qt::blue);
    QTest::newRow("Exist false for a FIFO, never waited on: placeholder")
        << "p"
        << "P" << placeholder << PictureProblem::NotARegularFile << QColor(Qt::blue);
    QTest::newRow("undecodable picture: placeholder")
        << "d"
        << "D" << placeholder << PictureProblem::Damaged << QColor(Qt::blue);
    QTest::newRow("rejected name: slash")
        << "/"
        << "/" << placeholder << PictureProblem::Missing << QColor(Qt::blue);
    QTest::newRow("rejected name: NUL") << QString(QChar(0)) << QString(QChar(0)) << placeholder
                                        << PictureProblem::Missing << QColor(Qt::blue);
    QTest::newRow("ampersand: blank caption")
        << "&"
        << "" << placeholder << PictureProblem::Missing << QColor(Qt::blue);
    QTest::newRow("several characters: the last")
        << "xa"
        << "A" << own << PictureProblem::None << QColor(Qt::green);
    QTest::newRow("a character outside the code page is passed over")
        << "añ"
        << "A" << own << PictureProblem::None << QColor(Qt::green);
}

void TestLetterDisplay::keyPress()
{
    QFETCH(QString, typed);
    QFETCH(QString, caption);
    QFETCH(QString, file);
    QFETCH(PictureProblem, ownPicture);
    QFETCH(QColor, colour);
    LetterDisplay display(area);
    const std::optional<Seen> shown = press(display, typed);
    QVERIFY(shown);
    QCOMPARE(shown->caption, caption);
    QCOMPARE(shown->picture.pictureFile, file);
    QCOMPARE(shown->picture.ownProblem, ownPicture);
    QVERIFY(!shown->picture.tellOnce);
    QVERIFY(!shown->picture.image.isNull());
    const QColor seen = shown->picture.image.pixelColor(10, 10);
    QVERIFY2(test_photos::near(seen, colour), qPrintable(seen.name()));
}

void TestLetterDisplay::charactersOutsideTheCodePageChangeNothing()
{
    LetterDisplay display(area);
    for (const QString &typed :
         {QStringLiteral("ñ"), QStringLiteral("😀"), QString(QChar(0xD800)), QString()})
        QVERIFY2(!display.keyPress(typed), qPrintable(typed));
}

void TestLetterDisplay::missingPlaceholderIsToldOnce()
{
    QVERIFY(QFile::remove(QStringLiteral("Slike/empty.jpg")));
    LetterDisplay display(area);
    std::optional<Seen> shown = press(display, QStringLiteral("a"));
    QVERIFY(shown && !shown->picture.image.isNull() && !shown->picture.tellOnce);

    shown = press(display, QStringLiteral("x"));
    QVERIFY(shown);
    QCOMPARE(shown->caption, QStringLiteral("X"));
    QVERIFY(shown->picture.image.isNull());
    QCOMPARE(shown->picture.pictureFile, QString());
    QVERIFY(shown->picture.tellOnce);
    QCOMPARE(shown->picture.tellOnce->file, QStringLiteral("Slike/empty.jpg"));
    QCOMPARE(shown->picture.tellOnce->problem, PictureProblem::Missing);
    QVERIFY(!shown->picture.tellOnce->detail.isEmpty());

    shown = press(display, QStringLiteral("y"));
    QVERIFY(shown && shown->picture.image.isNull() && !shown->picture.tellOnce);
    shown = press(display, QStringLiteral("a"));
    QVERIFY(shown && !shown->picture.image.isNull() && !shown->picture.tellOnce);
}

enum class Change
{
    ReplacedByAnother,
    Touched,
    Removed,
    SwappedForFifo,
    SwappedForFolder
};
Q_DECLARE_METATYPE(Change)

void TestLetterDisplay::changedFileShowsAtNextKey_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Change>("change");
    QTest::addColumn<QColor>("colour"); // invalid: no picture at all
    QTest::addColumn<QStringList>("decodes");
    QTest::addColumn<bool>("told");
    const QString own = QStringLiteral("Slike/a.jpg");
    const QString placeholder = QStringLiteral("Slike/empty.jpg");
    QTest::newRow("replaced by another file")
        << "a" << Change::ReplacedByAnother << QColor(Qt::red) << QStringList{own} << false;
    QTest::newRow("touched, within the same second")
        << "a" << Change::Touched << QColor(Qt::green) << QStringList{own} << false;
    QTest::newRow("removed: placeholder")
        << "a" << Change::Removed << QColor(Qt::blue) << QStringList{placeholder} << false;
    QTest::newRow("swapped for a FIFO: placeholder")
        << "a" << Change::SwappedForFifo << QColor(Qt::blue) << QStringList{placeholder} << false;
    QTest::newRow("swapped for a folder: placeholder")
        << "a" << Change::SwappedForFolder << QColor(Qt::blue) << QStringList{placeholder} << false;
    QTest::newRow("placeholder replaced")
        << "x" << Change::ReplacedByAnother << QColor(Qt::red) << QStringList{placeholder} << false;
    QTest::newRow("placeholder touched")
        << "x" << Change::Touched << QColor(Qt::blue) << QStringList{placeholder} << false;
    QTest::newRow("placeholder removed: told")
        << "x" << Change::Removed << QColor() << QStringList() << true;
    QTest::newRow("placeholder swapped for a FIFO: told")
        << "x" << Change::SwappedForFifo << QColor() << QStringList() << true;
}

void TestLetterDisplay::changedFileShowsAtNextKey()
{
    QFETCH(QString, typed);
    QFETCH(Change, change);
    QFETCH(QColor, colour);
    QFETCH(QStringList, decodes);
    QFETCH(bool, told);
    const QString file = typed == u"a" ? QStringLiteral("a.jpg") : QStringLiteral("empty.jpg");
    const QByteArray path = QByteArrayLiteral("Slike/") + file.toUtf8();
    // a file kept in the same clock tick as it was written would not be trusted (racy)
    QTRY_VERIFY(settled(QString::fromUtf8(path)));
    LetterDisplay display(area);
    Decodes decoded;
    recordDecodes(display, decoded);
    QVERIFY(press(display, typed));
    QCOMPARE(keyDecodes(decoded).size(), 1);

    // unchanged, it is not decoded again and shows at once
    const std::optional<KeyShown> again = display.keyPress(typed);
    QVERIFY(again && again->picture && !again->picture->image.isNull());
    QCOMPARE(keyDecodes(decoded).size(), 1);

    struct stat before = {};
    QCOMPARE(::stat(path.constData(), &before), 0);
    switch (change) {
    case Change::ReplacedByAnother:
        picture(QStringLiteral("new.jpg"), Qt::red);
        QCOMPARE(::rename("Slike/new.jpg", path.constData()), 0);
        break;
    case Change::Touched: {
        // a nanosecond later: file systems of a coarser clock would keep the same second
        timespec times[2] = {before.st_atim, before.st_mtim};
        times[1].tv_nsec = (times[1].tv_nsec + 1) % 1'000'000'000;
        QCOMPARE(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
        break;
    }
    case Change::Removed:
        QVERIFY(QFile::remove(QString::fromUtf8(path)));
        break;
    case Change::SwappedForFifo:
        QVERIFY(QFile::remove(QString::fromUtf8(path)));
        QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        break;
    case Change::SwappedForFolder:
        QVERIFY(QFile::remove(QString::fromUtf8(path)));
        QVERIFY(QDir().mkdir(QString::fromUtf8(path)));
        break;
    }
    decoded.clear();
    const std::optional<Seen> shown = press(display, typed);
    QVERIFY(shown);
    QCOMPARE(keyDecodes(decoded), decodes);
    QCOMPARE(shown->picture.tellOnce.has_value(), told);
    if (!colour.isValid()) {
        QVERIFY(shown->picture.image.isNull());
        return;
    }
    QVERIFY(!shown->picture.image.isNull());
    const QColor seen = shown->picture.image.pixelColor(10, 10);
    QVERIFY2(test_photos::near(seen, colour), qPrintable(seen.name()));
}

void TestLetterDisplay::onlyTheLatestKeysPictureShows_data()
{
    QTest::addColumn<QString>("seenBefore");  // typed and shown before the burst
    QTest::addColumn<QString>("burst");       // typed with no turn of the event loop between
    QTest::addColumn<QStringList>("decodes"); // that run to their end, in any order
    QTest::addColumn<QStringList>("never");   // that never run to their end: overtaken
    QTest::addColumn<QString>("shown");       // the file of the one picture the burst brings
    // letters whose files are large progressive JPEGs: a tenth of a second to decode, an eternity
    // to a stop, so that no key's decode ends before the next key comes, however slow the test
    QTest::addColumn<QString>("photos");

    const auto file = [](const char *name) {
        return QStringLiteral("Slike/%1.jpg").arg(name);
    };
    // s is a PNG, whose decode cannot stop, so the latest key's decode goes beside it
    QTest::newRow("a slow picture overtaken by a quick one")
        << ""
        << "sa" << QStringList{file("s"), file("a")} << QStringList{} << file("a") << "";
    // b is stopped for č; the keys between wait for it to stop, each in place of the one
    // before, or are stopped in turn, and only the last runs to its end
    QTest::newRow("the keys between are never decoded")
        << ""
        << "sbčca" << QStringList{file("s"), file("a")}
        << QStringList{file("b"), file("č"), file("c")} << file("a") << "bčc";
    // a photo overtaken is stopped, not decoded to its end
    QTest::newRow("an overtaken photo is stopped")
        << ""
        << "ha" << QStringList{file("a")} << QStringList{file("h")} << file("a") << "h";
    QTest::newRow("a burst of one key decodes once")
        << "" << QString(40, u's') << QStringList{file("s")} << QStringList{} << file("s") << "";
    QTest::newRow("overtaken by a key without a picture")
        << ""
        << "sx" << QStringList{file("s"), file("empty")} << QStringList{} << file("empty") << "";
    QTest::newRow("ends on a picture seen before: shown at the key")
        << "a"
        << "sha" << QStringList{file("s")} << QStringList{file("h")} << ""
        << "h";
}

void TestLetterDisplay::onlyTheLatestKeysPictureShows()
{
    QFETCH(QString, seenBefore);
    QFETCH(QString, burst);
    QFETCH(QStringList, decodes);
    QFETCH(QStringList, never);
    QFETCH(QString, shown);
    QFETCH(QString, photos);
    largePicture(QStringLiteral("s.jpg"));
    picture(QStringLiteral("b.jpg"), Qt::yellow);
    picture(QStringLiteral("c.jpg"), Qt::cyan);
    const auto photoPath = [&](QChar letter) {
        return folder.filePath(QStringLiteral("Slike/%1.jpg").arg(letter));
    };
    if (!photos.isEmpty()) {
        QImage noise(3000, 2000, QImage::Format_RGB32);
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x ^ y) % 256));
        QImageWriter photo(photoPath(photos.front()), "JPEG");
        photo.setProgressiveScanWrite(true);
        QVERIFY(photo.write(noise));
        for (const QChar letter : photos.sliced(1)) {
            QFile::remove(photoPath(letter));
            QVERIFY(QFile::copy(photoPath(photos.front()), photoPath(letter)));
        }
    }
    LetterDisplay display(area);
    for (const QChar typed : seenBefore)
        QVERIFY(press(display, typed));

    Decodes decoded;
    recordDecodes(display, decoded);
    QStringList brought;
    connect(&display, &LetterDisplay::pictureReady,
            [&](const PictureShown &picture) { brought.append(picture.pictureFile); });
    std::optional<KeyShown> last;
    for (const QChar typed : burst)
        last = display.keyPress(typed);
    QVERIFY(last);
    QCOMPARE(last->picture.has_value(), shown.isEmpty());

    const auto ranAll = [&] {
        const QStringList ran = keyDecodes(decoded);
        return std::all_of(decodes.cbegin(), decodes.cend(),
                           [&](const QString &name) { return ran.contains(name); });
    };
    QTRY_VERIFY(ranAll());
    QVERIFY(display.waitForDecodes(std::chrono::seconds(10)));
    QCoreApplication::processEvents();
    const QStringList ran = keyDecodes(decoded);
    for (const QString &name : std::as_const(never))
        QVERIFY2(!ran.contains(name), qPrintable(name));
    QCOMPARE(ran.count(decodes.first()), 1);
    QCOMPARE(brought, shown.isEmpty() ? QStringList() : QStringList{shown});
}

void TestLetterDisplay::slowPicturesAreDecodedAheadWhenIdle()
{
    largePicture(QStringLiteral("b.jpg"));
    // a display whose area is not known yet decodes nothing ahead: it would be of the wrong size
    LetterDisplay unplaced(area);
    Decodes decodedUnplaced;
    recordDecodes(unplaced, decodedUnplaced);
    LetterDisplay display(area);
    display.setPictureArea(area);
    Decodes decoded;
    recordDecodes(display, decoded);
    const QPair<QString, bool> bAhead{QStringLiteral("Slike/b.jpg"), true};
    QTRY_VERIFY(decoded.contains(bAhead));
    // the quick ones, listed before it, are left to their keys
    QCOMPARE(decoded, QList{bAhead});
    // its idle time began before the other's
    QCoreApplication::processEvents();
    QCOMPARE(decodedUnplaced, {});
    const std::optional<KeyShown> b = display.keyPress(QStringLiteral("b"));
    QVERIFY(b && b->picture && b->picture->pictureFile == u"Slike/b.jpg");

    // a picture added to the folder is decoded ahead once a key has seen the folder change
    largePicture(QStringLiteral("e.jpg"));
    QVERIFY(display.keyPress(QStringLiteral("a")));
    const QPair<QString, bool> eAhead{QStringLiteral("Slike/e.jpg"), true};
    QTRY_VERIFY(decoded.contains(eAhead));
    const std::optional<KeyShown> e = display.keyPress(QStringLiteral("e"));
    QVERIFY(e && e->picture && e->picture->pictureFile == u"Slike/e.jpg");
}

// a JPEG is slow when its header says it is larger than the area
void TestLetterDisplay::largeJpegsAreDecodedAhead()
{
    largePicture(QStringLiteral("b.jpg"), "JPEG");
    LetterDisplay display(area);
    display.setPictureArea(area);
    Decodes decoded;
    recordDecodes(display, decoded);
    const QPair<QString, bool> bAhead{QStringLiteral("Slike/b.jpg"), true};
    QTRY_VERIFY(decoded.contains(bAhead));
    // the JPEGs of the area's size are left to their keys
    QCOMPARE(decoded, QList{bAhead});
}

// whether the process holds the file open: the decode ahead opens its file on its own thread
static bool heldOpen(const QString &path)
{
    const QString wanted = QFileInfo(path).canonicalFilePath();
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    const QStringList entries = descriptors.entryList(QDir::Files | QDir::System);
    return std::any_of(entries.cbegin(), entries.cend(), [&](const QString &entry) {
        return QFileInfo(descriptors.filePath(entry)).symLinkTarget() == wanted;
    });
}

// a key joins the decode ahead of its file; a second key, for a slower picture, follows before
// that decode ends: its end belongs to the first key, and shows nothing for the second
void TestLetterDisplay::aheadResultIsNotShownForANewerKey()
{
    const auto png = [this](const QString &name, QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QVERIFY(image.save(folder.filePath(QStringLiteral("Slike/") + name), "PNG"));
    };
    png(QStringLiteral("b.jpg"), QSize(3000, 2000));
    // four times b's pixels: its decode ends long after b's has, and its end is told after
    png(QStringLiteral("s.jpg"), QSize(5000, 5000));
    LetterDisplay display(area);
    Decodes decoded;
    recordDecodes(display, decoded);
    QStringList brought;
    connect(&display, &LetterDisplay::pictureReady,
            [&](const PictureShown &picture) { brought.append(picture.pictureFile); });
    display.setPictureArea(area);

    // the event loop turns until the decode ahead has opened b, then not once more before the
    // keys: that decode's end is told through it, so the decode is still under way for them.
    // Its thread is let finish first, so that its end is told before s's can be.
    QDeadlineTimer deadline(std::chrono::seconds(20));
    while (!heldOpen(QStringLiteral("Slike/b.jpg")) && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QTest::qSleep(1);
    }
    QVERIFY2(!deadline.hasExpired(), "b was never decoded ahead");
    while (heldOpen(QStringLiteral("Slike/b.jpg")) && !deadline.hasExpired())
        QTest::qSleep(1);
    QVERIFY2(!deadline.hasExpired(), "b's decode ahead never ended");
    const std::optional<KeyShown> b = display.keyPress(QStringLiteral("b"));
    QVERIFY(b && !b->picture);
    const std::optional<KeyShown> s = display.keyPress(QStringLiteral("s"));
    QVERIFY(s && !s->picture);

    const QPair<QString, bool> bAhead{QStringLiteral("Slike/b.jpg"), true};
    const QPair<QString, bool> sForKey{QStringLiteral("Slike/s.jpg"), false};
    QTRY_VERIFY_WITH_TIMEOUT(decoded.contains(sForKey), 30000);
    QVERIFY(display.waitForDecodes(std::chrono::seconds(10)));
    QCoreApplication::processEvents();
    // the case as meant: b's decode ahead, joined by its key, ended first
    QVERIFY(decoded.contains(bAhead));
    QVERIFY(decoded.indexOf(bAhead) < decoded.indexOf(sForKey));
    QCOMPARE(brought, QStringList{QStringLiteral("Slike/s.jpg")});
}

// where Qt scales the window by 1.25, the area of 400 x 600 is 500 x 750 screen pixels
void TestLetterDisplay::pictureAreaInScreenPixels()
{
    QImage large(800, 1000, QImage::Format_RGB32);
    large.fill(Qt::green);
    QVERIFY(large.save(QStringLiteral("Slike/g.jpg"), "JPEG"));
    LetterDisplay display(area);
    std::optional<Seen> seen = press(display, QStringLiteral("g"));
    QVERIFY(seen);
    QCOMPARE(seen->picture.image.size(), area);
    display.setPictureArea(QSize(500, 750));
    seen = press(display, QStringLiteral("g"));
    QVERIFY(seen);
    QCOMPARE(seen->picture.image.size(), QSize(500, 750));
}

void TestLetterDisplay::keyLogTellsEachKeysWay_data()
{
    QTest::addColumn<QStringList>("typed"); // the keys, the last one's lines compared
    // the last key's lines: event and file; those marked "watched:" only where the folder is
    // watched, and the worker looks at the key's own name first
    QTest::addColumn<QStringList>("events");
    const QString own = QStringLiteral("Slike/a.jpg");
    const QString none = QStringLiteral("Slike/x.jpg");
    const QString placeholder = QStringLiteral("Slike/empty.jpg");
    QTest::newRow("new picture: decoded")
        << QStringList{"a"}
        << QStringList{"key a", "decode " + own, "decoded " + own, "brought " + own};
    QTest::newRow("seen before: from the cache, no decode")
        << QStringList{"a", "x", "a"} << QStringList{"key a", "cached " + own};
    QTest::newRow("no picture: the placeholder") << QStringList{"x"}
                                                 << QStringList{"key x",
                                                                "watched:decode " + none,
                                                                "watched:missing " + none,
                                                                "decode " + placeholder,
                                                                "decoded " + placeholder,
                                                                "brought " + placeholder};
    QTest::newRow("no picture, seen before: nothing opened")
        << QStringList{"x", "a", "x"}
        << QStringList{"key x", "watched:missing " + none, "cached " + placeholder};
}

// each key's way to its picture, in the log that explains a key that never showed
void TestLetterDisplay::keyLogTellsEachKeysWay()
{
    QFETCH(QStringList, typed);
    QFETCH(QStringList, events);
    const bool watched = FileChangeWatch(QStringLiteral("Slike")).isActive();
    QStringList expected;
    for (const QString &event : std::as_const(events)) {
        if (!event.startsWith(u"watched:"))
            expected.append(event);
        else if (watched)
            expected.append(event.mid(8));
    }
    // a file kept in the same clock tick as it was written would not be trusted (racy)
    QTRY_VERIFY(settled(QStringLiteral("Slike/a.jpg")));
    QTRY_VERIFY(settled(QStringLiteral("Slike/empty.jpg")));
    const QString logPath = folder.filePath(QStringLiteral("keys.log"));
    KeyLog log(logPath);
    QVERIFY(log.isOpen());
    LetterDisplay display(area);
    display.logKeysTo(&log);
    for (const QString &key : typed)
        QVERIFY(press(display, key));
    log.flush();

    QFile written(logPath);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QString number = QString::number(display.latestKeyNumber());
    QStringList lastKey;
    for (const QByteArray &line : written.readAll().split('\n')) {
        // milliseconds, the key's number, the event and its file
        const QStringList words = QString::fromUtf8(line).split(u' ');
        // x, a missing name, waits for the folder's first listing, or not where it came first
        const bool listing =
            words.size() >= 3 && (words[2] == u"waits-for-listing" || words[2] == u"listed");
        if (words.size() >= 3 && words[1] == number && !listing)
            lastKey.append(words.mid(2).join(u' '));
    }
    QCOMPARE(lastKey, expected);
}

QTEST_GUILESS_MAIN(TestLetterDisplay)
#include "tst_letter_display.moc"
