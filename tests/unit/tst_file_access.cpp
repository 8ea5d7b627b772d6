// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_access.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// Checks that opening by name accepts regular files only, and reports why anything else is
// refused. The metatype lets OpenError be a column of a test table. One folder is filled before
// the first test with files, links, a FIFO, a socket and a link to a device, and the table then
// opens them by name. Further tests cover a file without read permission and count the process's
// descriptors, so that neither a refused file nor a replaced handle leaves one open.
Q_DECLARE_METATYPE(OpenError)

// A folder with one of each kind of thing a picture folder may hold.
class TestFileAccess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void open_data();
    void open();
    void unreadableFile();
    void leavesNoDescriptorOpen();

private:
    QString at(const char *name) const { return folder.filePath(QString::fromUtf8(name)); }
    // The listing may count entries of its own, so only the difference between two calls means
    // anything.
    static int openDescriptors() { return int(QDir("/proc/self/fd").count()); }

    QTemporaryDir folder;
    int socketDescriptor = -1;
};

void TestFileAccess::initTestCase()
{
    QVERIFY(folder.isValid());
    const auto write = [this](const char *name, const QByteArray &content) {
        QFile file(at(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    write("a.jpg", "not read, only opened");
    write("empty.jpg", {});
    write("č.jpg", "x");
    QVERIFY(QDir(folder.path()).mkdir("folder.jpg"));
    // A relative target is looked up from the link's own folder, so the bare name is enough.
    QVERIFY(::symlink("a.jpg", at("link.jpg").toUtf8()) == 0);
    QVERIFY(::symlink("nowhere.jpg", at("dangling.jpg").toUtf8()) == 0);
    // Points to itself, so following it never reaches a file.
    QVERIFY(::symlink("loop.jpg", at("loop.jpg").toUtf8()) == 0);
    QVERIFY(::symlink("folder.jpg", at("link to folder.jpg").toUtf8()) == 0);
    QVERIFY(::symlink("/dev/zero", at("device.jpg").toUtf8()) == 0);
    QVERIFY(::mkfifo(at("fifo.jpg").toUtf8(), 0644) == 0);

    socketDescriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = at("socket.jpg").toUtf8();
    // The address holds the path in a short fixed array. Strictly less leaves room for the closing
    // zero, which the zeroed address already has there.
    QVERIFY(socketPath.size() < qsizetype(sizeof address.sun_path));
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    // Binding is what creates the socket's entry in the folder.
    QVERIFY(::bind(socketDescriptor, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0);
}

void TestFileAccess::cleanupTestCase()
{
    if (socketDescriptor >= 0)
        ::close(socketDescriptor);
}

void TestFileAccess::open_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<OpenError>("error");
    QTest::newRow("picture") << "a.jpg" << OpenError::None;
    QTest::newRow("empty file") << "empty.jpg" << OpenError::None;
    QTest::newRow("name in UTF-8") << "č.jpg" << OpenError::None;
    QTest::newRow("link to a picture") << "link.jpg" << OpenError::None;
    QTest::newRow("missing") << "b.jpg" << OpenError::Missing;
    QTest::newRow("dangling link") << "dangling.jpg" << OpenError::Missing;
    QTest::newRow("folder under a picture's name") << "folder.jpg" << OpenError::NotARegularFile;
    QTest::newRow("link to a folder") << "link to folder.jpg" << OpenError::NotARegularFile;
    QTest::newRow("FIFO, which would block an open") << "fifo.jpg" << OpenError::NotARegularFile;
    QTest::newRow("socket") << "socket.jpg" << OpenError::NotARegularFile;
    QTest::newRow("device") << "device.jpg" << OpenError::NotARegularFile;
    QTest::newRow("link loop") << "loop.jpg" << OpenError::Other;
    // The path goes through a regular file as if it were a folder. That counts as missing, since
    // nothing can exist there.
    QTest::newRow("below a file") << "a.jpg/b.jpg" << OpenError::Missing;
    // Linux file systems commonly allow 255 bytes in a name, so 300 fail for a reason other than
    // absence.
    QTest::newRow("name too long") << QString(300, u'x') << OpenError::Other;
}

void TestFileAccess::open()
{
    QFETCH(QString, name);
    QFETCH(OpenError, error);
    const FileHandle handle = openRegularFile(folder.filePath(name));
    QCOMPARE(handle.error(), error);
    QCOMPARE(handle.isOpen(), error == OpenError::None);
    QCOMPARE(handle.errorString().isEmpty(), error == OpenError::None);
}

void TestFileAccess::unreadableFile()
{
    if (::geteuid() == 0)
        QSKIP("root reads every file, so no file is unreadable here");
    QFile file(at("locked.jpg"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // Takes away every permission, the owner's included, which is why the test has to be skipped
    // for root.
    QVERIFY(file.setPermissions(QFileDevice::Permissions()));
    QCOMPARE(openRegularFile(at("locked.jpg")).error(), OpenError::NoPermission);
}

void TestFileAccess::leavesNoDescriptorOpen()
{
    const int before = openDescriptors();
    // Many rounds make even an occasional leak show in the count. The names cover an accepted file
    // and several kinds of refusal, and each returned handle is destroyed at the end of its
    // statement.
    for (int round = 0; round < 100; ++round) {
        for (const char *name : {"a.jpg", "b.jpg", "folder.jpg", "fifo.jpg", "device.jpg"})
            openRegularFile(at(name));
        FileHandle moved = openRegularFile(at("a.jpg"));
        // Assigning over an open handle must close the descriptor it held, or each round would
        // leave one behind.
        moved = openRegularFile(at("link.jpg"));
    }
    QCOMPARE(openDescriptors(), before);
}

QTEST_GUILESS_MAIN(TestFileAccess)
#include "tst_file_access.moc"
