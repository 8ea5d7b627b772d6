// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound_decode_thread.h"

#include "sound/sound_decoder.h"

#include <QtConcurrentRun>

#include <utility>

// Runs one decode at a time on a single pooled thread. A start records the request and launches
// the job; when the watcher reports the end, jobFinished frees the slot and passes the outcome on.
// Until then no other start may be made.
CachedSound decodeSafely(FileHandle file, std::stop_token stop)
{
    DecodedSound decoded = decodeForPlaying(std::move(file), std::move(stop));
    if (!decoded.pcm)
        return {nullptr, decoded.problem};
    return {std::make_shared<const Pcm>(std::move(*decoded.pcm)), {}};
}

SoundDecodeThread::SoundDecodeThread(QThread::Priority priority, QObject *parent) : QObject(parent)
{
    pool.setMaxThreadCount(1);
    pool.setThreadPriority(priority);
    connect(&watcher, &QFutureWatcher<SoundOutcome>::finished, this,
            &SoundDecodeThread::jobFinished);
}

SoundDecodeThread::~SoundDecodeThread()
{
    // The job reads this stop source through the object, so it must end before the members go;
    // asking it to stop keeps the wait short.
    stopping.request_stop();
    pool.waitForDone();
}

void SoundDecodeThread::start(SoundRequest request, FileHandle file)
{
    Q_ASSERT(!isBusy());
    // Copied before the lambda below moves the request away.
    running = request;
    watcher.setFuture(QtConcurrent::run(
        &pool, [this, request = std::move(request), file = std::move(file)]() mutable {
            return SoundOutcome{std::move(request),
                                decodeSafely(std::move(file), stopping.get_token())};
        }));
}

void SoundDecodeThread::jobFinished()
{
    const SoundOutcome outcome = watcher.result();
    // Cleared before the signal, so that a directly connected slot finds the thread free and may
    // call start at once.
    running.reset();
    emit finished(outcome);
}
