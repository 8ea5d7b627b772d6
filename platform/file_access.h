// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// Why a file could not be opened for reading.
enum class OpenError
{
    None,
    Missing,
    NoPermission,
    NotARegularFile,
    Other
};

// An open file descriptor, closed when the handle goes away.
class FileHandle
{
public:
    FileHandle() = default;
    explicit FileHandle(OpenError error, int errorNumber = 0)
        : openError(error), systemError(errorNumber)
    {}
    explicit FileHandle(int openDescriptor) : descriptor(openDescriptor) {}
    FileHandle(FileHandle &&other) noexcept;
    FileHandle &operator=(FileHandle &&other) noexcept;
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;
    ~FileHandle();

    bool isOpen() const { return descriptor >= 0; }
    int get() const { return descriptor; }
    OpenError error() const { return openError; }
    // The system's own words for the error, for messages.
    QString errorString() const;
    // Hands the descriptor over to a new owner.
    int release();

private:
    int descriptor = -1;
    OpenError openError = OpenError::None;
    int systemError = 0;
};

// Opens path, spelled in UTF-8 as Linux file names are, for reading. Links are followed; anything
// but a regular file in the end is refused without being opened, so a FIFO, a device or a socket
// can never make the caller wait.
FileHandle openRegularFile(const QString &path);

// What tells one state of a file from another: a replacement changes the inode, a rewrite in
// place the size or the times, and a touch the times, which are kept to the nanosecond.
struct FileIdentity
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;

    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

// The identity of the open file, from one fstat; none when the system cannot tell.
std::optional<FileIdentity> identityOf(const FileHandle &file);
// The identity of whatever the path names now, links followed, from one stat.
std::optional<FileIdentity> identityOf(const QString &path);
