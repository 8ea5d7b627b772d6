// SPDX-License-Identifier: GPL-3.0-or-later
#include "key_files/file_change_watch.h"
#include "platform/file_access.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using Change = std::function<void(const QString &root)>;
Q_DECLARE_METATYPE(Change)

namespace {

// Opening for writing empties an existing file but keeps its inode, so a hard link to it sees the
// new bytes too. The file is closed on return, which puts the change in the kernel before the
// caller goes on. A failed check leaves only this helper; the calling test runs on, marked as
// failed.
void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// what a decode thread does: the ticket, then the open, then what it found handed back
void openAsADecodeWould(FileChangeWatch &watch, const QString &path)
{
    const std::optional<FileChangeWatch::Ticket> ticket = watch.ticketFor(path);
    QVERIFY(ticket);
    const FileHandle file = openRegularFile(path);
    // A missing file is settled as well, with no identity: that is a state the watch can know, as
    // missingIsKnownUntilMade checks.
    if (file.error() == OpenError::Missing) {
        watch.settle(*ticket, std::nullopt);
        return;
    }
    QVERIFY(FileChangeWatch::isOwnFile(path, file));
    watch.settle(*ticket, identityOf(file));
}

// a queue of more events than the kernel keeps: two names touched in turn, so that no event
// is merged with the one before it
void overflowTheQueue(const QString &folder)
{
    const QByteArray one = (folder + QStringLiteral("/one.jpg")).toUtf8();
    const QByteArray two = (folder + QStringLiteral("/two.jpg")).toUtf8();
    write(QString::fromUtf8(one), "1");
    write(QString::fromUtf8(two), "2");
    QFile limit(QStringLiteral("/proc/sys/fs/inotify/max_queued_events"));
    QVERIFY(limit.open(QIODevice::ReadOnly));
    const int most = limit.readAll().trimmed().toInt();
    QVERIFY(most > 0);
    // One touch more than the limit: with a limit of 16384, i runs from 0 to 16384, which makes
    // 16385 touches. Even steps touch two.jpg and odd ones one.jpg.
    for (int i = 0; i <= most; ++i)
        QCOMPARE(::utimensat(AT_FDCWD, (i % 2 ? one : two).constData(), nullptr, 0), 0);
}

} // namespace

// Each test settles a file's state with the watch, makes a change and asks at once what the watch
// still knows. The paths below are set anew by init() for each run.
class TestFileChangeWatch : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void knownUntilChanged_data();
    void knownUntilChanged();
    void missingIsKnownUntilMade();

private:
    QTemporaryDir root;
    QString folder;
    QString file;
};

void TestFileChangeWatch::init()
{
    // Runs before each test and each data row, so a change made by one row is not seen by the
    // next.
    root = QTemporaryDir();
    QVERIFY(root.isValid());
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("Slike")));
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("elsewhere")));
    folder = root.filePath(QStringLiteral("Slike"));
    // the folder's file is a hard link to one elsewhere, as a parent's photo folder may hold
    write(root.filePath(QStringLiteral("elsewhere/photo.jpg")), "first state");
    file = folder + QStringLiteral("/a.jpg");
    // Both names now lead to one inode, so a write through either changes a.jpg. A hard link needs
    // both on one file system, hence the two folders under one root.
    QCOMPARE(::link(root.filePath(QStringLiteral("elsewhere/photo.jpg")).toUtf8().constData(),
                    file.toUtf8().constData()),
             0);
}

// The rows are built before init() makes their folder, so each change takes the root as an
// argument instead of keeping a path.
void TestFileChangeWatch::knownUntilChanged_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("known"); // whether the file's state is still known after it
    // whether the watch tells it changed, rather than that it cannot tell
    QTest::addColumn<bool>("changed");

    QTest::newRow("nothing changed") << Change([](const QString &) {}) << true << false;
    QTest::newRow("another file of the folder written")
        << Change([](const QString &at) { write(at + QStringLiteral("/Slike/b.jpg"), "b"); })
        << true << false;
    // "first state" and "other state" are both 11 bytes, so the size cannot give the change away.
    QTest::newRow("rewritten in place, same size, within the second")
        << Change(
               [](const QString &at) { write(at + QStringLiteral("/Slike/a.jpg"), "other state"); })
        << false << true;
    // inotify on a folder reports only what is done through that folder's own names, and this
    // write uses a name outside it.
    QTest::newRow("written through a hard link in another folder") << Change([](const QString &at) {
        write(at + QStringLiteral("/elsewhere/photo.jpg"), "other state");
    }) << false << true;
    QTest::newRow("touched through the hard link") << Change([](const QString &at) {
        QCOMPARE(::utimensat(AT_FDCWD,
                             (at + QStringLiteral("/elsewhere/photo.jpg")).toUtf8().constData(),
                             nullptr, 0),
                 0);
    }) << false << true;
    // The new file holds the same bytes as the old one; what differs is which file the name leads
    // to.
    QTest::newRow("another file renamed over it") << Change([](const QString &at) {
        write(at + QStringLiteral("/elsewhere/new.jpg"), "first state");
        QCOMPARE(std::rename((at + QStringLiteral("/elsewhere/new.jpg")).toUtf8().constData(),
                             (at + QStringLiteral("/Slike/a.jpg")).toUtf8().constData()),
                 0);
    }) << false << true;
    // Events were lost, so the watch can vouch neither for the old state nor for a change: both
    // answers are false.
    QTest::newRow("the queue overflowed")
        << Change([](const QString &at) { overflowTheQueue(at + QStringLiteral("/Slike")); })
        << false << false;
}

void TestFileChangeWatch::knownUntilChanged()
{
    QFETCH(Change, change);
    QFETCH(bool, known);
    QFETCH(bool, changed);
    FileChangeWatch watch(folder);
    if (!watch.isActive())
        QSKIP("the temporary folder's file system is not one whose every change is told here");
    openAsADecodeWould(watch, file);
    const std::optional<FileChangeWatch::Known> before = watch.known(file);
    QVERIFY(before);
    QCOMPARE(before->state, identityOf(file));

    change(root.path());
    // no wait: the event was queued in the call that made the change
    QCOMPARE(watch.known(file).has_value(), known);
    // Asked before the file is settled again below, since the answer is about the time since the
    // last settling.
    QCOMPARE(watch.changedSinceSettled(file), changed);
    // an open after the change is known again
    openAsADecodeWould(watch, file);
    QCOMPARE(watch.known(file).has_value(), true);
    QCOMPARE(watch.known(file)->state, identityOf(file));
}

void TestFileChangeWatch::missingIsKnownUntilMade()
{
    FileChangeWatch watch(folder);
    if (!watch.isActive())
        QSKIP("the temporary folder's file system is not one whose every change is told here");
    const QString missing = folder + QStringLiteral("/x.jpg");
    openAsADecodeWould(watch, missing);
    const std::optional<FileChangeWatch::Known> before = watch.known(missing);
    QVERIFY(before);
    // The outer optional says that the watch knows, the empty inner one that what it knows is that
    // there is no file.
    QVERIFY(!before->state);
    write(missing, "made");
    QVERIFY(!watch.known(missing));
}

QTEST_GUILESS_MAIN(TestFileChangeWatch)
#include "tst_file_change_watch.moc"
