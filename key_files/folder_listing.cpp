// SPDX-License-Identifier: GPL-3.0-or-later
#include "folder_listing.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMutexLocker>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <optional>
#include <utility>

#include <dirent.h>
#include <sys/stat.h>

namespace {

// how often a folder is looked at where the file system tells of no change
constexpr int lookIntervalMs = 1000;

// the margin past a folder's last change after which a listing surely saw every file of that
// change: far more than the coarsest clock tick a file system stamps times with (vfat's 2 s)
constexpr time_t settledSeconds = 3;

// the C type's name clashes with the function's, which clang-format cannot lay out
using FileStatus = struct stat;

bool hasOneOf(const QByteArray &name, const QList<QByteArray> &suffixes)
{
    if (suffixes.isEmpty())
        return true;
    return std::any_of(suffixes.cbegin(), suffixes.cend(), [&](const QByteArray &suffix) {
        return name.size() > suffix.size() &&
               qstrnicmp(name.constData() + name.size() - suffix.size(), suffix.constData(),
                         suffix.size()) == 0;
    });
}

bool changedJustNow(const FolderStamp &stamp)
{
    return stamp.changedWithin(settledSeconds);
}

} // namespace

bool FolderStamp::operator==(const FolderStamp &other) const
{
    const auto same = [](const timespec &a, const timespec &b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    return device == other.device && inode == other.inode && same(modified, other.modified) &&
           same(changed, other.changed);
}

bool FolderStamp::changedWithin(time_t seconds) const
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - modified.tv_sec < seconds;
}

std::optional<FolderStamp> folderStampOf(const QString &folder)
{
    FileStatus status{};
    if (::stat(folder.toUtf8().constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return std::nullopt;
    return FolderStamp{status.st_dev, status.st_ino, status.st_mtim, status.st_ctim};
}

QString foldedName(const QString &name)
{
    return name.normalized(QString::NormalizationForm_C)
        .toCaseFolded()
        .normalized(QString::NormalizationForm_C);
}

FolderNames listFolder(const QString &folder, const QStringList &extensions, std::stop_token stop)
{
    QList<QByteArray> suffixes;
    for (const QString &extension : extensions)
        suffixes.append('.' + extension.toUtf8());
    FolderNames listing;
    const std::unique_ptr<DIR, int (*)(DIR *)> directory(::opendir(folder.toUtf8().constData()),
                                                         &::closedir);
    if (!directory)
        return listing;
    QList<QByteArray> utf8Names;
    while (const dirent *entry = ::readdir(directory.get())) {
        if (stop.stop_requested())
            break;
        const QByteArray bytes(entry->d_name);
        if (bytes == "." || bytes == ".." || !hasOneOf(bytes, suffixes))
            continue;
        // a name that is no UTF-8 could not be opened again through a QString; no key types it
        if (QString::fromUtf8(bytes).toUtf8() == bytes)
            utf8Names.append(bytes);
        else
            listing.namesNotInUtf8.append(bytes);
    }
    // byte by byte, which for UTF-8 is the order of the characters' code points
    std::sort(utf8Names.begin(), utf8Names.end());
    std::sort(listing.namesNotInUtf8.begin(), listing.namesNotInUtf8.end());
    listing.names.reserve(utf8Names.size());
    for (const QByteArray &bytes : std::as_const(utf8Names))
        listing.names.append(QString::fromUtf8(bytes));
    for (const QString &name : std::as_const(listing.names))
        listing.byFoldedName[foldedName(name)].append(name);
    return listing;
}

// Lives on the listing's thread: watches, looks, lists.
class FolderListing::Worker : public QObject
{
public:
    Worker(FolderListing &listing, QString folderPath, QStringList fileExtensions)
        : owner(listing), folder(std::move(folderPath)), extensions(std::move(fileExtensions))
    {}

    // on the listing's thread, once it runs
    void begin()
    {
        watcher = new QFileSystemWatcher(this);
        connect(watcher, &QFileSystemWatcher::directoryChanged, this, &Worker::changed);
        listSoon = new QTimer(this);
        listSoon->setSingleShot(true);
        // every change reported by then is answered by one listing
        listSoon->setInterval(0);
        connect(listSoon, &QTimer::timeout, this, &Worker::list);
        auto *look = new QTimer(this);
        look->setInterval(lookIntervalMs);
        connect(look, &QTimer::timeout, this, &Worker::lookAtFolder);
        look->start();
        list();
    }

private:
    void changed()
    {
        {
            const QMutexLocker locked(&owner.shared.lock);
            ++owner.shared.changesSeen;
        }
        listSoon->start();
    }

    void lookAtFolder()
    {
        const std::optional<FolderStamp> now = folderStampOf(folder);
        const bool again = now != listedStamp || (listedTooSoon && now && !changedJustNow(*now));
        if (again)
            changed();
    }

    void watch()
    {
        // the folder itself, and its parent, which tells of the folder made, removed or swapped
        const QStringList wanted{folder, QFileInfo(folder).absolutePath()};
        for (const QString &path : wanted) {
            if (!watcher->directories().contains(path) && QFileInfo(path).isDir())
                watcher->addPath(path);
        }
    }

    void list()
    {
        std::uint64_t changes = 0;
        {
            const QMutexLocker locked(&owner.shared.lock);
            changes = owner.shared.changesSeen;
        }
        // a folder swapped for another one is watched anew
        if (!watcher->directories().isEmpty())
            watcher->removePaths(watcher->directories());
        watch();
        listedStamp = folderStampOf(folder);
        listedTooSoon = listedStamp && changedJustNow(*listedStamp);
        auto names = std::make_shared<const FolderNames>(
            listFolder(folder, extensions, owner.stopListing.get_token()));
        // freeing 100 000 names takes milliseconds: done here, never by the last key that held
        // a listing, so the one before last is kept until now
        retired.reset();
        {
            const QMutexLocker locked(&owner.shared.lock);
            retired = std::exchange(owner.shared.names, std::move(names));
            owner.shared.listingOf = changes;
            ++owner.shared.listings;
            // queued to the owner's thread; under the lock, so that the owner's end, which
            // takes the lock last, is seen to come after this last touch of it
            emit owner.listed();
        }
    }

    FolderListing &owner;
    const QString folder;
    const QStringList extensions;
    QFileSystemWatcher *watcher = nullptr;
    QTimer *listSoon = nullptr;
    std::optional<FolderStamp> listedStamp;
    bool listedTooSoon = false;
    std::shared_ptr<const FolderNames> retired;
};

FolderListing::FolderListing(QString folder, QStringList extensions, QObject *parent)
    : QObject(parent)
{
    auto *worker = new Worker(*this, std::move(folder), std::move(extensions));
    worker->moveToThread(&thread);
    connect(&thread, &QThread::started, worker, [worker] { worker->begin(); });
    connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
    thread.setObjectName(QStringLiteral("folder listing"));
    thread.start(QThread::LowPriority);
}

FolderListing::~FolderListing()
{
    stopListing.request_stop();
    thread.quit();
    thread.wait();
    // under the lock the worker wrote it under, so that the end of its thread is seen to come
    // before, whatever a thread checker makes of QThread::wait
    const QMutexLocker locked(&shared.lock);
    shared.names.reset();
}

FolderListing::Snapshot FolderListing::latest() const
{
    const QMutexLocker locked(&shared.lock);
    return {shared.names, shared.names && shared.listingOf == shared.changesSeen, shared.listings};
}
