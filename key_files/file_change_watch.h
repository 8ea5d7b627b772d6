// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/file_access.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

// What a key may know of a file of its folder without touching the folder: what the file was when
// it was last opened, as long as nothing has changed it since.
//
// The kernel queues an inotify event in the very system call that changes a file, so once the
// queue is read empty, every change made before that moment is known, and reading it never waits:
// not for the folder's lock that a listing of 100 000 names holds, nor for the disk. The folder is
// watched for files made, removed, renamed, written and touched, and each file that was opened for
// its own inode too, since a file changed through a hard link in another folder tells only its own
// watch. A state is known only while those watches stand and no event has named the file since a
// ticket was taken for it, just before the file was opened.
//
// Nothing is known on a file system where another machine may write (NFS, SMB, FUSE and the
// like: their changes make no event here), where inotify cannot be had, or once the folder itself
// went away; after a queue overflow nothing known before it is. The owner then opens files as it
// would with no watch at all.
//
// Tickets are taken on any thread (a decoder's, that opens the file); everything else is for the
// owner's thread. Shared between the owner and the threads that open files for it.
class FileChangeWatch
{
public:
    // Watches the folder, if its file system tells of every change to it.
    explicit FileChangeWatch(const QString &folder);
    ~FileChangeWatch();
    FileChangeWatch(const FileChangeWatch &) = delete;
    FileChangeWatch &operator=(const FileChangeWatch &) = delete;

    // Whether states may be known at all: on a local file system, with the folder's watch
    // standing.
    bool isActive() const;

    // Taken just before path, a file of the folder, is opened, on the thread that opens it: its
    // own inode is watched from then on. None where nothing can be known of the path.
    struct Ticket
    {
        QString path;
        std::uint64_t epoch = 0;      // the overflows seen before it
        std::uint64_t generation = 0; // the events that named the path before it
        int ownWatch = -1;            // the watch of the file's own inode; -1 for none
        std::uint64_t ownEvents = 0;  // the events of that watch before the file was opened
    };
    std::optional<Ticket> ticketFor(const QString &path);
    // Whether the file the ticket's open found is the one at its path, and no link to one
    // elsewhere whose own folder is not watched. Called on the opening thread, after the open.
    static bool isOwnFile(const QString &path, const FileHandle &opened);

    // What the open after the ticket found: the file's state, or none for no such file. Other
    // failures to open are not kept: they are looked at again at the next key.
    void settle(const Ticket &ticket, std::optional<FileIdentity> found);
    // What the file was at its last settled open, if nothing changed it since: a state, or none
    // for no such file. Reads the events queued until now, never waiting.
    struct Known
    {
        std::optional<FileIdentity> state; // none: there is no such file
    };
    std::optional<Known> known(const QString &path);
    // Whether an event named the file since its last settled open, with the watches standing: it
    // changed, even where its state, to a coarse clock, looks the same.
    bool changedSinceSettled(const QString &path);
    // Forgets what was settled for the path, keeping the watches.
    void forget(const QString &path);

    // How many overflows of the queue were seen; for the tests.
    std::uint64_t overflows() const;

private:
    void readEvents();
    void stopKnowing();
    // what the events since tell of the settled open: nothing, a change, or nothing to go by
    enum class Since
    {
        Unchanged,
        Changed,
        Unknown,
    };
    Since sinceSettled(const QString &path);

    struct Settled
    {
        Ticket ticket;
        Known what;
    };
    // under the lock: the reader of the events and the ticket takers share these
    mutable std::mutex lock;
    int queue = -1;
    int folderWatch = -1;
    int parentWatch = -1;
    QString folderPath;
    QString folderName;
    bool active = false;
    std::uint64_t epoch = 0;
    // per path, the events of the folder's watch that named it
    QHash<QString, std::uint64_t> generations;
    // per watch of a file's own inode, the events it told of, its end included: a watch's number
    // is handed out again only long after, so a count never seen again means the same watch
    QHash<int, std::uint64_t> ownEvents;
    // the owner's thread only
    QHash<QString, Settled> settled;
};
