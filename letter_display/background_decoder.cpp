// SPDX-License-Identifier: GPL-3.0-or-later
#include "background_decoder.h"

#include "letter_display/picture_folder.h"

#include <QtConcurrentRun>

#include <utility>

namespace {

// a file this large is a photo whose decode needed many times its size in buffers
constexpr std::int64_t largeSource = 256 * 1024;

DecodeOutcome decoded(DecodeRequest request, FileHandle file, const std::stop_token &stop)
{
    LoadedPicture picture = decodePicture(std::move(file), request.area, stop);
    // this thread's heap would keep the buffers of a photo for the next one
    if (request.identity.size > largeSource)
        returnFreedMemory();
    // Read before the picture is moved from: the braces are evaluated left to right, so the last
    // member comes after the move.
    const bool stopped = picture.stopped;
    return {std::move(request), !stopped, std::move(picture), stopped};
}

DecodeOutcome decodedAhead(const QString &path, QSize area, std::optional<FileIdentity> held,
                           bool evenWhenQuick, const std::stop_token &stop)
{
    FileHandle file = Exist(path);
    const std::optional<FileIdentity> identity = identityOf(file);
    // A file without an identity still yields an outcome, under the default identity, so the job
    // ends like any other.
    if (!identity)
        return {{path, {}, area}, false, {}, false};
    DecodeRequest request{path, *identity, area};
    // An empty held never equals the identity found here, so nothing is passed over as already
    // held. The cheap comparison comes first and spares the look into the file.
    if (identity == held || (!evenWhenQuick && !isSlowToDecode(file, area)))
        return {std::move(request), false, {}, false};
    return decoded(std::move(request), std::move(file), stop);
}

} // namespace

BackgroundDecoder::BackgroundDecoder(QThread::Priority priority, QObject *parent) : QObject(parent)
{
    pool.setMaxThreadCount(1);
    pool.setThreadPriority(priority);
    connect(&watcher, &QFutureWatcher<DecodeOutcome>::finished, this,
            &BackgroundDecoder::jobFinished);
}

BackgroundDecoder::~BackgroundDecoder()
{
    // Asked to stop first, so that the wait is short where the decode can stop; one that cannot is
    // waited for to its end.
    stop();
    pool.waitForDone();
}

void BackgroundDecoder::start(DecodeRequest request, FileHandle file)
{
    Q_ASSERT(!isBusy());
    running = request;
    // Has to be asked before the file moves into the job below.
    stoppable = canStopHalfway(file);
    // A stop request cannot be taken back, so each job gets a fresh source; with the old one, a
    // job started after a stop would begin already stopped.
    stopSource = std::stop_source();
    watcher.setFuture(
        QtConcurrent::run(&pool, [request = std::move(request), file = std::move(file),
                                  stop = stopSource.get_token()]() mutable {
            return decoded(std::move(request), std::move(file), stop);
        }));
}

void BackgroundDecoder::startAhead(const QString &path, QSize area,
                                   std::optional<FileIdentity> held, bool evenWhenQuick)
{
    Q_ASSERT(!isBusy());
    running = DecodeRequest{path, {}, area};
    // whatever it turns out to be, a decode ahead gives way to a key: at worst it ends first
    stoppable = true;
    stopSource = std::stop_source();
    watcher.setFuture(
        QtConcurrent::run(&pool, [path, area, held, evenWhenQuick, stop = stopSource.get_token()] {
            return decodedAhead(path, area, held, evenWhenQuick, stop);
        }));
}

void BackgroundDecoder::stop()
{
    // Only asks: the decoder stays busy until jobFinished has run, so no new job may start right
    // after this call.
    stopSource.request_stop();
}

bool BackgroundDecoder::waitForDone(std::chrono::milliseconds longest)
{
    // Waits for the pool's thread alone. The finished signal still comes through the event loop
    // afterwards, and until then isBusy stays true.
    return pool.waitForDone(static_cast<int>(longest.count()));
}

void BackgroundDecoder::jobFinished()
{
    // A copy, so it stays valid when a slot starts the next job and the watcher turns to another
    // future.
    const DecodeOutcome outcome = watcher.result();
    // Cleared before the signal, because a slot may start the next job at once, as DecodeScheduler
    // does from startWaiting, and start requires a decoder that is not busy.
    running.reset();
    emit finished(outcome);
}
