// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound_decode_thread.h"

#include "sound/loudness.h"
#include "sound/sound_decoder.h"
#include "texts/sound_texts.h"

#include <QtConcurrentRun>

#include <utility>

CachedSound decodeSafely(FileHandle file, const std::atomic<bool> *stop)
{
    SoundLimits limits;
    limits.stop = stop;
    DecodedSound decoded = decodeSound(std::move(file), {}, limits);
    if (!decoded.pcm)
        return {nullptr, decoded.problem};
    // a sound the library cannot measure is not one a child should hear at an unknown level
    const std::optional<Loudness> loudness = measureLoudness(*decoded.pcm);
    if (!loudness)
        return {nullptr, soundTexts::notASound()};
    const double gain = limitingGainDb(*loudness);
    if (gain < 0)
        return {std::make_shared<const Pcm>(withGainDb(*decoded.pcm, gain)), {}};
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
    stopping = true;
    pool.waitForDone();
}

void SoundDecodeThread::start(SoundRequest request, FileHandle file)
{
    Q_ASSERT(!isBusy());
    running = request;
    watcher.setFuture(QtConcurrent::run(
        &pool, [this, request = std::move(request), file = std::move(file)]() mutable {
            return SoundOutcome{std::move(request), decodeSafely(std::move(file), &stopping)};
        }));
}

void SoundDecodeThread::jobFinished()
{
    const SoundOutcome outcome = watcher.result();
    running.reset();
    emit finished(outcome);
}
