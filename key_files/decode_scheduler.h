// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "key_files/decode_lane.h"
#include "platform/file_access.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

// Which decode runs when, for keys that come faster than their files decode, and ahead of them;
// for pictures and sounds alike, each kind giving only its FileDecoder.
//
// Keys are numbered; only the latest one's decode is worth running. A key's decode joins one
// already running for the same file in the same state, for a key or ahead; otherwise it stops the
// one running for an older key (through its stop_token) and starts as soon as that has stopped, a
// JPEG's within a row of blocks. Only a decode that cannot stop (Qt's readers) makes it start
// beside that one, on a second lane, so that there is one running decode wherever the decoder can
// stop. A decode ahead runs on a lane of its own, only while no key's decode runs or waits, and
// gives way to a key's. A request names a file and its state in its members file and identity,
// and what the file is decoded for in the rest.
template <typename Request, typename Result> class DecodeScheduler
{
public:
    using Lane = DecodeLane<Request, Result>;
    using Outcome = typename Lane::Outcome;
    using Decoder = typename Lane::Decoder;
    // key is the latest key that waited for the decode, 0 when none does any more
    using Decoded = std::function<void(std::uint64_t key, const Outcome &outcome)>;

    explicit DecodeScheduler(std::shared_ptr<const Decoder> decoder)
        : keyLanes{Slot(decoder), Slot(decoder)}, aheadLane(decoder)
    {
        for (Slot &slot : keyLanes)
            slot.lane.onFinished(
                [this, &slot](const Outcome &outcome) { keyLaneFinished(slot, outcome); });
        aheadLane.lane.onFinished([this](const Outcome &outcome) {
            const std::uint64_t key = std::exchange(aheadLane.forKey, 0);
            if (aheadDecoded)
                aheadDecoded(key, outcome);
            startWaiting();
        });
    }

    // A decode for a key ended, not stopped. Its outcome is worth keeping either way.
    void onKeyDecoded(Decoded decoded) { keyDecoded = std::move(decoded); }
    // A decode ahead ended, or was passed over or stopped.
    void onAheadDecoded(Decoded decoded) { aheadDecoded = std::move(decoded); }

    // Decodes the open file for the key numbered key, the latest.
    void decodeForKey(std::uint64_t key, Request request, FileHandle file)
    {
        forKey(key, Waiting{key, std::move(request), std::move(file), std::nullopt, {}});
    }
    // Opens request's file on a decode thread and decodes it there for the key numbered key, the
    // latest, unless it is in the state held; a ticket of the watch is taken before the open.
    void openForKey(std::uint64_t key, Request request, std::optional<FileIdentity> held,
                    std::shared_ptr<FileChangeWatch> watch)
    {
        request.identity = {};
        forKey(key, Waiting{key, std::move(request), FileHandle(), held, std::move(watch)});
    }
    // A later key needs no decode: whatever runs or waits for an older key is stopped or dropped.
    // With nothing running, it wakes no thread.
    void overtakeKeys()
    {
        waiting.reset();
        for (Slot &slot : keyLanes) {
            slot.forKey = 0;
            if (slot.lane.isBusy() && !slot.lane.stopAsked())
                slot.lane.stop();
        }
    }
    // Decodes request's file ahead, unless it is in the state held or, unless evenWhenQuick,
    // quick to decode. Only while no key's decode runs or waits, and none ahead runs. Where watch
    // is given, a ticket of it is taken before the file is opened.
    void decodeAhead(Request request, std::optional<FileIdentity> held, bool evenWhenQuick = false,
                     std::shared_ptr<FileChangeWatch> watch = {})
    {
        if (keyWorkPending() || aheadLane.lane.isBusy())
            return;
        aheadLane.forKey = 0;
        aheadLane.lane.startAhead(std::move(request), held, evenWhenQuick, std::move(watch));
    }

    // Whether a key's decode runs or waits.
    bool keyWorkPending() const
    {
        return waiting || aheadLane.forKey != 0 ||
               std::any_of(keyLanes.begin(), keyLanes.end(),
                           [](const Slot &slot) { return slot.lane.isBusy(); });
    }
    bool isDecodingAhead() const { return aheadLane.lane.isBusy(); }

    // Stops every decode that can stop, and forgets those waiting.
    void stopAll()
    {
        overtakeKeys();
        aheadLane.forKey = 0;
        aheadLane.lane.stop();
    }
    // Whether no decode runs any more after at most this long.
    bool waitForDone(std::chrono::milliseconds longest)
    {
        const QDeadlineTimer deadline(longest);
        bool done = true;
        for (Slot *slot : {&keyLanes[0], &keyLanes[1], &aheadLane})
            done =
                slot->lane.waitForDone(std::chrono::milliseconds(deadline.remainingTime())) && done;
        return done;
    }

private:
    struct Slot
    {
        explicit Slot(std::shared_ptr<const Decoder> decoder) : lane(std::move(decoder)) {}
        Lane lane;
        std::uint64_t forKey = 0; // the key that waits for it, 0 for none
    };
    struct Waiting
    {
        std::uint64_t key = 0;
        Request request;
        FileHandle file; // not open: the decode thread opens it
        std::optional<FileIdentity> held;
        std::shared_ptr<FileChangeWatch> watch;
    };

    void forKey(std::uint64_t key, Waiting next)
    {
        Request &request = next.request;
        waiting.reset();
        for (Slot &slot : keyLanes) {
            if (slot.lane.isBusy() && !slot.lane.stopAsked() && slot.lane.current() == request) {
                slot.forKey = key;
                // another lane's decode is for an older key
                for (Slot &other : keyLanes) {
                    if (&other != &slot && other.lane.isBusy())
                        other.lane.stop();
                }
                return;
            }
        }
        // a decode ahead opens the file itself, so its state is known only at its end: the same
        // file is taken as the same state, and a newer one is decoded for the key at that end
        if (aheadLane.lane.isBusy() && !aheadLane.lane.stopAsked() &&
            sameFile(aheadLane.lane.current(), request)) {
            aheadLane.forKey = key;
            overtakeKeys();
            return;
        }
        overtakeKeys();
        // the decode ahead is the least urgent: the key's goes alone
        if (aheadLane.lane.isBusy())
            aheadLane.lane.stop();
        waiting.emplace(std::move(next));
        startWaiting();
    }

    // the same file, decoded for the same, whatever its state
    static bool sameFile(Request ahead, const Request &request)
    {
        ahead.identity = request.identity;
        return ahead == request;
    }

    void startWaiting()
    {
        if (!waiting)
            return;
        // a decode that was asked to stop and can is over within a few milliseconds: waiting for
        // it keeps one decode's memory, not two
        const bool stopping = std::any_of(keyLanes.begin(), keyLanes.end(), [](const Slot &slot) {
            return slot.lane.isBusy() && slot.lane.stopAsked() && slot.lane.stopsWhenAsked();
        });
        const auto free = std::find_if(keyLanes.begin(), keyLanes.end(),
                                       [](const Slot &slot) { return !slot.lane.isBusy(); });
        // a decode ahead was asked to stop too, but may be one that cannot: the key's goes beside
        if (stopping || free == keyLanes.end())
            return;
        Waiting next = std::move(*waiting);
        waiting.reset();
        free->forKey = next.key;
        if (next.file.isOpen())
            free->lane.start(std::move(next.request), std::move(next.file));
        else
            free->lane.startForKey(std::move(next.request), next.held, std::move(next.watch));
    }

    void keyLaneFinished(Slot &slot, const Outcome &outcome)
    {
        const std::uint64_t key = std::exchange(slot.forKey, 0);
        if (!outcome.stopped && keyDecoded)
            keyDecoded(key, outcome);
        startWaiting();
    }

    Decoded keyDecoded;
    Decoded aheadDecoded;
    // two, used side by side only while the older one runs a decode that cannot stop
    std::array<Slot, 2> keyLanes;
    Slot aheadLane;
    std::optional<Waiting> waiting;
};
