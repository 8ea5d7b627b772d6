// SPDX-License-Identifier: GPL-3.0-or-later
#include "decode_scheduler.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <utility>

DecodeScheduler::DecodeScheduler(QObject *parent) : QObject(parent)
{
    for (Lane &lane : keyLanes)
        connect(&lane.decoder, &BackgroundDecoder::finished, this,
                [this, &lane](const DecodeOutcome &outcome) { keyLaneFinished(lane, outcome); });
    connect(&aheadLane.decoder, &BackgroundDecoder::finished, this,
            [this](const DecodeOutcome &outcome) {
                const std::uint64_t key = std::exchange(aheadLane.forKey, 0);
                emit aheadDecoded(key, outcome);
                startWaiting();
            });
}

void DecodeScheduler::decodeForKey(std::uint64_t key, DecodeRequest request, FileHandle file)
{
    waiting.reset();
    for (Lane &lane : keyLanes) {
        if (lane.decoder.isBusy() && !lane.decoder.stopAsked() &&
            lane.decoder.current() == request) {
            lane.forKey = key;
            // another lane's decode is for an older key
            for (Lane &other : keyLanes) {
                if (&other != &lane && other.decoder.isBusy())
                    other.decoder.stop();
            }
            return;
        }
    }
    // a decode ahead opens the file itself, so its state is known only at its end: the same
    // file is taken as the same state, and a newer one is decoded for the key at that end
    const DecodeRequest &ahead =
        aheadLane.decoder.isBusy() ? aheadLane.decoder.current() : DecodeRequest{};
    if (aheadLane.decoder.isBusy() && !aheadLane.decoder.stopAsked() &&
        ahead.file == request.file && ahead.area == request.area) {
        aheadLane.forKey = key;
        overtakeKeys();
        return;
    }
    overtakeKeys();
    // the decode ahead is the least urgent: the key's goes alone
    if (aheadLane.decoder.isBusy())
        aheadLane.decoder.stop();
    waiting.emplace(Waiting{key, std::move(request), std::move(file)});
    startWaiting();
}

void DecodeScheduler::overtakeKeys()
{
    waiting.reset();
    for (Lane &lane : keyLanes) {
        lane.forKey = 0;
        if (lane.decoder.isBusy())
            lane.decoder.stop();
    }
}

void DecodeScheduler::decodeAhead(const QString &path, QSize area, std::optional<FileIdentity> held,
                                  bool evenWhenQuick)
{
    if (keyWorkPending() || aheadLane.decoder.isBusy())
        return;
    aheadLane.forKey = 0;
    aheadLane.decoder.startAhead(path, area, held, evenWhenQuick);
}

bool DecodeScheduler::keyWorkPending() const
{
    return waiting || aheadLane.forKey != 0 ||
           std::any_of(keyLanes.begin(), keyLanes.end(),
                       [](const Lane &lane) { return lane.decoder.isBusy(); });
}

void DecodeScheduler::startWaiting()
{
    if (!waiting)
        return;
    // a decode that was asked to stop and can is over within a few milliseconds: waiting for it
    // keeps one decode's memory, not two
    const bool stopping = std::any_of(keyLanes.begin(), keyLanes.end(), [](const Lane &lane) {
        return lane.decoder.isBusy() && lane.decoder.stopAsked() && lane.decoder.stopsWhenAsked();
    });
    const auto free = std::find_if(keyLanes.begin(), keyLanes.end(),
                                   [](const Lane &lane) { return !lane.decoder.isBusy(); });
    // a decode ahead was asked to stop too, but may be one that cannot: the key's goes beside it
    if (stopping || free == keyLanes.end())
        return;
    Waiting next = std::move(*waiting);
    waiting.reset();
    free->forKey = next.key;
    free->decoder.start(std::move(next.request), std::move(next.file));
}

void DecodeScheduler::keyLaneFinished(Lane &lane, const DecodeOutcome &outcome)
{
    const std::uint64_t key = std::exchange(lane.forKey, 0);
    if (!outcome.stopped)
        emit keyDecoded(key, outcome);
    startWaiting();
}

void DecodeScheduler::stopAll()
{
    overtakeKeys();
    aheadLane.forKey = 0;
    aheadLane.decoder.stop();
}

bool DecodeScheduler::waitForDone(std::chrono::milliseconds longest)
{
    const QDeadlineTimer deadline(longest);
    bool done = true;
    for (Lane *lane : {&keyLanes[0], &keyLanes[1], &aheadLane})
        done =
            lane->decoder.waitForDone(std::chrono::milliseconds(deadline.remainingTime())) && done;
    return done;
}
