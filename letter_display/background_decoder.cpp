// SPDX-License-Identifier: GPL-3.0-or-later
#include "background_decoder.h"

#include <QtConcurrentRun>

#include <utility>

namespace {

// a file this large is a photo whose decode needed many times its size in buffers
constexpr std::int64_t largeSource = 256 * 1024;

DecodeOutcome decode(DecodeRequest request, FileHandle file, bool onlyWhenSlow)
{
    if (onlyWhenSlow && !isSlowToDecode(file, request.area))
        return {std::move(request), false, {}};
    LoadedPicture picture = decodePicture(std::move(file), request.area);
    if (request.identity.size > largeSource)
        returnFreedMemory();
    return {std::move(request), true, std::move(picture)};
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
    pool.waitForDone();
}

void BackgroundDecoder::start(DecodeRequest request, FileHandle file, bool onlyWhenSlow)
{
    Q_ASSERT(!isBusy());
    running = request;
    watcher.setFuture(QtConcurrent::run(
        &pool, [request = std::move(request), file = std::move(file), onlyWhenSlow]() mutable {
            return decode(std::move(request), std::move(file), onlyWhenSlow);
        }));
}

void BackgroundDecoder::jobFinished()
{
    const DecodeOutcome outcome = watcher.result();
    running.reset();
    emit finished(outcome);
}
