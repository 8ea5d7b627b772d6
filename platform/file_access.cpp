// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_access.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FileHandle::FileHandle(FileHandle &&other) noexcept
    : descriptor(std::exchange(other.descriptor, -1)), openError(other.openError),
      systemError(other.systemError)
{}

FileHandle &FileHandle::operator=(FileHandle &&other) noexcept
{
    if (this != &other) {
        if (descriptor >= 0)
            ::close(descriptor);
        descriptor = std::exchange(other.descriptor, -1);
        openError = other.openError;
        systemError = other.systemError;
    }
    return *this;
}

FileHandle::~FileHandle()
{
    // a failed close changes nothing for a file that was only read
    if (descriptor >= 0)
        ::close(descriptor);
}

QString FileHandle::errorString() const
{
    if (openError == OpenError::NotARegularFile)
        return QStringLiteral("not a regular file");
    return systemError ? QString::fromLocal8Bit(std::strerror(systemError)) : QString();
}

int FileHandle::release()
{
    return std::exchange(descriptor, -1);
}

namespace {

// the C type's name clashes with the function's, which clang-format cannot lay out
using FileStatus = struct stat;

FileHandle failure(int systemError)
{
    switch (systemError) {
    case ENOENT:
    case ENOTDIR:
        return FileHandle(OpenError::Missing, systemError);
    case EACCES:
    case EPERM:
        return FileHandle(OpenError::NoPermission, systemError);
    default:
        return FileHandle(OpenError::Other, systemError);
    }
}

} // namespace

FileHandle openRegularFile(const QString &path)
{
    const QByteArray name = path.toUtf8();
    if (name.isEmpty() || name.contains('\0'))
        return FileHandle(OpenError::Missing, ENOENT);

    // look before opening: opening a device can have effects of its own
    FileStatus status{};
    if (::stat(name.constData(), &status) != 0)
        return failure(errno);
    if (!S_ISREG(status.st_mode))
        return FileHandle(OpenError::NotARegularFile);

    // O_NONBLOCK in case the name was swapped for a FIFO since the look
    FileHandle handle(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!handle.isOpen())
        return failure(errno);
    if (::fstat(handle.get(), &status) != 0)
        return failure(errno);
    if (!S_ISREG(status.st_mode))
        return FileHandle(OpenError::NotARegularFile);
    // reads of a regular file never wait anyway; blocking mode is what stdio and Qt expect
    const int flags = ::fcntl(handle.get(), F_GETFL);
    if (flags < 0 || ::fcntl(handle.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return failure(errno);
    return handle;
}

namespace {

FileIdentity identityFrom(const FileStatus &status)
{
    constexpr std::int64_t nsPerSecond = 1'000'000'000;
    return FileIdentity{
        static_cast<std::uint64_t>(status.st_dev),
        static_cast<std::uint64_t>(status.st_ino),
        static_cast<std::int64_t>(status.st_size),
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * nsPerSecond + status.st_mtim.tv_nsec,
        static_cast<std::int64_t>(status.st_ctim.tv_sec) * nsPerSecond + status.st_ctim.tv_nsec,
    };
}

} // namespace

std::optional<FileIdentity> identityOf(const FileHandle &file)
{
    FileStatus status{};
    if (!file.isOpen() || ::fstat(file.get(), &status) != 0)
        return std::nullopt;
    return identityFrom(status);
}

std::optional<FileIdentity> identityOf(const QString &path)
{
    FileStatus status{};
    const QByteArray name = path.toUtf8();
    if (name.isEmpty() || name.contains('\0') || ::stat(name.constData(), &status) != 0)
        return std::nullopt;
    return identityFrom(status);
}
