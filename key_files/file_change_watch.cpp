// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_change_watch.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// what may change a file of the folder, or what its name stands for
constexpr std::uint32_t folderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                       IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF |
                                       IN_MOVE_SELF | IN_ONLYDIR;
// what changes the folder the path names: it made, removed or renamed in its parent
constexpr std::uint32_t parentEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                       IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// what changes a file through any of its names
constexpr std::uint32_t ownEventsMask =
    IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF | IN_DONT_FOLLOW;

// file systems on which every change is made by this kernel, and so told by inotify; a network's
// or FUSE's are changed elsewhere too, an overlay's lower layers beneath it
bool changesAreAllLocal(const QString &folder)
{
    struct statfs system
    {
    };
    if (::statfs(folder.toUtf8().constData(), &system) != 0)
        return false;
    constexpr std::array<unsigned long, 10> local{
        EXT4_SUPER_MAGIC, XFS_SUPER_MAGIC,   BTRFS_SUPER_MAGIC, TMPFS_MAGIC,
        F2FS_SUPER_MAGIC, MSDOS_SUPER_MAGIC, RAMFS_MAGIC,       REISERFS_SUPER_MAGIC,
        0x2011BAB0, // exFAT
        0x5346544e, // NTFS
    };
    const auto type = static_cast<unsigned long>(system.f_type);
    return std::find(local.begin(), local.end(), type) != local.end();
}

// the C type's name clashes with the function's, which clang-format cannot lay out
using FileStatus = struct stat;

} // namespace

FileChangeWatch::FileChangeWatch(const QString &folder)
    : folderPath(folder), folderName(QFileInfo(folder).fileName())
{
    if (!changesAreAllLocal(folder))
        return;
    queue = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (queue < 0)
        return;
    folderWatch = ::inotify_add_watch(queue, folder.toUtf8().constData(), folderEvents);
    const QString parent = QFileInfo(folder).absolutePath();
    parentWatch = ::inotify_add_watch(queue, parent.toUtf8().constData(), parentEvents);
    active = folderWatch >= 0 && parentWatch >= 0;
}

FileChangeWatch::~FileChangeWatch()
{
    if (queue >= 0)
        ::close(queue);
}

bool FileChangeWatch::isActive() const
{
    const std::lock_guard locked(lock);
    return active;
}

std::uint64_t FileChangeWatch::overflows() const
{
    const std::lock_guard locked(lock);
    return epoch;
}

std::optional<FileChangeWatch::Ticket> FileChangeWatch::ticketFor(const QString &path)
{
    Ticket ticket;
    {
        const std::lock_guard locked(lock);
        if (!active)
            return std::nullopt;
        // only the paths that were ever opened are counted: a writer's new names are not kept
        const auto counted = generations.find(path);
        ticket = Ticket{path, epoch, counted != generations.end() ? *counted : 0, -1, 0};
        if (counted == generations.end())
            generations.insert(path, 0);
    }
    // outside the lock: the path's lookup may wait behind a listing of the folder, and the
    // owner reads the events under the lock
    const int watch = ::inotify_add_watch(queue, path.toUtf8().constData(), ownEventsMask);
    if (watch >= 0) {
        // what the watch told of until now came before the open that follows, which sees it
        const std::lock_guard locked(lock);
        ticket.ownWatch = watch;
        ticket.ownEvents = ownEvents.value(watch);
        if (!ownEvents.contains(watch))
            ownEvents.insert(watch, 0);
    }
    return ticket;
}

bool FileChangeWatch::isOwnFile(const QString &path, const FileHandle &opened)
{
    FileStatus named{};
    FileStatus open{};
    return opened.isOpen() && ::lstat(path.toUtf8().constData(), &named) == 0 &&
           ::fstat(opened.get(), &open) == 0 && S_ISREG(named.st_mode) &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

void FileChangeWatch::settle(const Ticket &ticket, std::optional<FileIdentity> found)
{
    // a file found but not watched in its own right could change unseen through another name
    if (found && ticket.ownWatch < 0) {
        settled.remove(ticket.path);
        return;
    }
    settled.insert(ticket.path, Settled{ticket, Known{found}});
}

void FileChangeWatch::forget(const QString &path)
{
    settled.remove(path);
}

std::optional<FileChangeWatch::Known> FileChangeWatch::known(const QString &path)
{
    if (sinceSettled(path) != Since::Unchanged)
        return std::nullopt;
    return settled.value(path).what;
}

bool FileChangeWatch::changedSinceSettled(const QString &path)
{
    return sinceSettled(path) == Since::Changed;
}

FileChangeWatch::Since FileChangeWatch::sinceSettled(const QString &path)
{
    // read even for a path with nothing settled, so that the queue never fills
    readEvents();
    const auto found = settled.constFind(path);
    if (found == settled.cend())
        return Since::Unknown;
    const Ticket &ticket = found->ticket;
    const std::lock_guard locked(lock);
    if (!active || ticket.epoch != epoch)
        return Since::Unknown;
    const bool unchanged =
        generations.value(path) == ticket.generation &&
        (!found->what.state || ownEvents.value(ticket.ownWatch) == ticket.ownEvents);
    return unchanged ? Since::Unchanged : Since::Changed;
}

void FileChangeWatch::readEvents()
{
    alignas(inotify_event) std::array<char, 16 * 1024> buffer{};
    for (;;) {
        // never waits: the queue was made non-blocking
        const ssize_t length = ::read(queue, buffer.data(), buffer.size());
        if (length <= 0)
            return;
        const std::lock_guard locked(lock);
        for (std::size_t at = 0; at < std::size_t(length);) {
            inotify_event event{};
            std::memcpy(&event, buffer.data() + at, sizeof event);
            const char *name = buffer.data() + at + sizeof event;
            at += sizeof event + event.len;
            const QString named = event.len > 0 ? QString::fromUtf8(name) : QString();
            if (event.mask & IN_Q_OVERFLOW) {
                ++epoch;
            } else if (event.wd == folderWatch) {
                if (!named.isEmpty()) {
                    if (const auto counted = generations.find(folderPath + u'/' + named);
                        counted != generations.end())
                        ++*counted;
                } else if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT))
                    stopKnowing();
                else
                    // the folder's own mode or owner: what may be read in it may have changed
                    ++epoch;
            } else if (event.wd == parentWatch) {
                if (named == folderName || named.isEmpty())
                    stopKnowing();
            } else if (const auto counted = ownEvents.find(event.wd); counted != ownEvents.end()) {
                ++*counted;
            }
        }
    }
}

void FileChangeWatch::stopKnowing()
{
    active = false;
    ++epoch;
}
