// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <stop_token>

#include <sys/types.h>

// The names of one folder at one listing.
struct FolderNames
{
    // valid UTF-8 names, lowest byte-wise first
    QStringList names;
    // names that are no UTF-8: no key can produce them
    QList<QByteArray> namesNotInUtf8;
    // folded name (NFC, case-folded) -> the names that fold to it, lowest byte-wise first
    QHash<QString, QStringList> byFoldedName;
};

// What tells a folder changed: its identity and its times, to the nanosecond.
struct FolderStamp
{
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FolderStamp &other) const;
    // Whether the folder's last change is less than that many whole seconds old.
    bool changedWithin(time_t seconds) const;
};

// The stamp of the folder; none where the path is no folder.
std::optional<FolderStamp> folderStampOf(const QString &folder);

// The form names are compared in: NFC, then case-folded.
QString foldedName(const QString &name);

// One readdir of the folder. With extensions ("jpg"), only the names that end in one of them, in
// any case, are kept: the others can be no key's file. A folder that cannot be read has no names.
// A listing stopped halfway has the names read until then.
FolderNames listFolder(const QString &folder, const QStringList &extensions = {},
                       std::stop_token stop = {});

// The latest listing of a folder, made on a thread of its own: a folder of 100 000 files that
// another program keeps changing never holds up the thread that asks. It is listed again once
// for each change the system reports (inotify), and, where the file system reports none, when a
// look at the folder once a second shows it changed; a listing made within the coarsest clock
// tick of the folder's last change is made once more, as it may have missed a file of that tick.
class FolderListing : public QObject
{
    Q_OBJECT

public:
    FolderListing(QString folder, QStringList extensions, QObject *parent = nullptr);
    // Waits for a listing under way, at most one.
    ~FolderListing() override;

    struct Snapshot
    {
        std::shared_ptr<const FolderNames> names; // null before the first listing
        bool current = false;                     // no change was seen since that listing began
        int generation = 0;                       // which listing it is: 1 for the first
    };
    // Never waits.
    Snapshot latest() const;

signals:
    // A listing was made; in the thread the listing belongs to.
    void listed();

private:
    class Worker;
    // what the worker hands over, under the lock
    struct Shared
    {
        mutable QMutex lock;
        std::shared_ptr<const FolderNames> names;
        std::uint64_t changesSeen = 1; // the first listing is the answer to the first change
        std::uint64_t listingOf = 0;   // the changes the latest listing began after
        int listings = 0;
    };
    Shared shared;
    // a listing of 100 000 names takes a while: the program's end does not wait for it
    std::stop_source stopListing;
    QThread thread;
};
