// SPDX-License-Identifier: GPL-3.0-or-later
#include "folder_writer.h"

#include "slike/pending_file.h"

#include <QDir>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Puts files into a folder so that a half-written one never stands under its final name, and moves
// files aside without overwriting. placeFile writes and syncs a temporary file in the target
// folder, then renames it into place; pending_file knows the temporary name from before its
// creation until it is renamed or removed. moveAside renames into a subfolder, trying numbered
// names until one is free. Both work relative to open folders held by Descriptor, which closes
// them on every way out and cannot be copied, so that no descriptor is closed twice.
class Descriptor
{
public:
    explicit Descriptor(int descriptor) : value(descriptor) {}
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        if (value >= 0)
            ::close(value);
    }
    int get() const { return value; }
    // closes it now, for close's own error (the last word on a write to some file systems)
    int close()
    {
        const int result = ::close(value);
        // Set even when close fails, so that the destructor does not close the number again.
        value = -1;
        return result;
    }

private:
    int value;
};

bool writeAll(int descriptor, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // write may take only part of the bytes, so the loop goes on from where it stopped; a call
        // broken off by a signal is repeated.
        const ssize_t written =
            ::write(descriptor, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

// renames without replacing; where the file system knows no RENAME_NOREPLACE, a hard link
// refuses a taken name just the same (linkat without AT_SYMLINK_FOLLOW links a symlink itself)
int renameNoReplace(int fromFolder, const char *from, int toFolder, const char *to)
{
    if (::renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE) == 0)
        return 0;
    // Only these two errors mean that the flag is not supported. Others, EEXIST among them, go to
    // the caller, who tells a taken name by it.
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    if (::linkat(fromFolder, from, toFolder, to, 0) != 0)
        return -1;
    ::unlinkat(fromFolder, from, 0);
    return 0;
}

int renameNoReplace(int folder, const char *from, const char *to)
{
    return renameNoReplace(folder, from, folder, to);
}

// "name", then "stem-2.ext", "stem-3.ext", ...: the extension stays, so the file still opens
// as what it is
QByteArray numberedName(const QByteArray &name, int number)
{
    if (number == 1)
        return name;
    const qsizetype dot = name.lastIndexOf('.');
    // A dot at the very start is no extension: "b.jpg" becomes "b-2.jpg", ".b" becomes ".b-2".
    const qsizetype stemEnd = dot > 0 ? dot : name.size();
    return name.left(stemEnd) + '-' + QByteArray::number(number) + name.mid(stemEnd);
}

} // namespace

bool nameTaken(const QString &folder, const QString &name)
{
    // The link itself is looked at, so a symlink that points to nothing still takes its name.
    struct stat status = {};
    return ::fstatat(AT_FDCWD, QFile::encodeName(folder + u'/' + name).constData(), &status,
                     AT_SYMLINK_NOFOLLOW) == 0;
}

PlaceOutcome placeFile(const QString &folder, const QString &name, const QByteArray &bytes,
                       bool replace)
{
    if (!QDir().mkpath(folder))
        return {PlaceResult::FolderMissing, errno};
    const Descriptor directory(
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() < 0)
        return {PlaceResult::FolderMissing, errno};

    const QByteArray target = QFile::encodeName(name);
    QByteArray temporary;
    int descriptor = -1;
    // a name nobody can guess in time; O_EXCL refuses any that exists, a symlink too
    for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
        temporary =
            '.' + target + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        // set before the file exists, so that no moment passes with the file there unknown
        pending_file::set(directory.get(), temporary.constData());
        descriptor = ::openat(directory.get(), temporary.constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        // Only a taken name is worth another try. Each try tells pending_file its new name.
        if (descriptor < 0 && errno != EEXIST) {
            // Kept before the clean-up, which may change errno.
            const int error = errno;
            pending_file::clear();
            return {PlaceResult::Failed, error};
        }
    }
    if (descriptor < 0) {
        pending_file::clear();
        return {PlaceResult::Failed, EEXIST};
    }
    Descriptor file(descriptor);
    // errno is passed as an argument, so it is read before unlinkat can change it.
    const auto fail = [&](int error) {
        ::unlinkat(directory.get(), temporary.constData(), 0);
        pending_file::clear();
        return PlaceOutcome{PlaceResult::Failed, error};
    };
    if (!writeAll(file.get(), bytes))
        return fail(errno ? errno : EIO);
    // The data must be on the disk before the rename, or a crash could leave the final name on an
    // incomplete file. close is asked as well, since some file systems report a failed write only
    // there.
    if (::fsync(file.get()) != 0 || file.close() != 0)
        return fail(errno);
    // Both names are in the same folder, hence on one file system, as rename needs. With replace
    // an old file gives way in one step; without it a taken name ends in Exists and the old file
    // stays.
    const int renamed =
        replace ? ::renameat(directory.get(), temporary.constData(), directory.get(),
                             target.constData())
                : renameNoReplace(directory.get(), temporary.constData(), target.constData());
    if (renamed != 0) {
        const int error = errno;
        ::unlinkat(directory.get(), temporary.constData(), 0);
        pending_file::clear();
        return {error == EEXIST ? PlaceResult::Exists : PlaceResult::Failed, error};
    }
    pending_file::clear();
    return {PlaceResult::Placed, 0};
}

AsideOutcome moveAside(const QString &folder, const QString &name, const QString &asideFolder)
{
    const Descriptor directory(
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() < 0)
        return {PlaceResult::FolderMissing, {}, errno};
    const QByteArray aside = QFile::encodeName(asideFolder);
    // EEXIST is fine here, as the folder may be left from an earlier move; the open below makes
    // sure that it is a folder.
    if (::mkdirat(directory.get(), aside.constData(), 0755) != 0 && errno != EEXIST)
        return {PlaceResult::FolderMissing, {}, errno};
    // a link planted in the folder's place is refused, not followed
    const Descriptor asideDirectory(::openat(directory.get(), aside.constData(),
                                             O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (asideDirectory.get() < 0)
        return {PlaceResult::FolderMissing, {}, errno == ELOOP ? ENOTDIR : errno};
    const QByteArray from = QFile::encodeName(name);
    for (int number = 1; number <= 1000; ++number) {
        const QByteArray to = numberedName(from, number);
        // The rename itself tests the name, so no other program can take it between a check and
        // the move. If "b.jpg" is taken, "b-2.jpg" is next, up to "b-1000.jpg".
        if (renameNoReplace(directory.get(), from.constData(), asideDirectory.get(),
                            to.constData()) == 0)
            return {PlaceResult::Placed, QFile::decodeName(to), 0};
        if (errno != EEXIST)
            return {PlaceResult::Failed, {}, errno};
    }
    return {PlaceResult::Failed, {}, EEXIST};
}
