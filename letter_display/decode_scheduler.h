// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "letter_display/background_decoder.h"

#include <QObject>
#include <QSize>
#include <QString>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

// Which decode runs when, for keys that come faster than pictures decode, and ahead of them.
//
// Keys are numbered; only the latest one's decode is worth running. A key's decode joins one
// already running for the same file in the same state, for a key or ahead; otherwise it stops the
// one running for an older key and starts as soon as that has stopped, a JPEG's within a row of
// blocks. Only a decode that cannot stop (Qt's readers) makes it start beside that one, on a
// second lane, so that there is one running decode wherever the decoder can stop. A decode ahead
// runs on a low-priority lane of its own, only while no key's decode runs or waits, and gives way
// to a key's.
class DecodeScheduler : public QObject
{
    Q_OBJECT

public:
    explicit DecodeScheduler(QObject *parent = nullptr);

    // Decodes the open file for the key numbered key, the latest.
    void decodeForKey(std::uint64_t key, DecodeRequest request, FileHandle file);
    // A later key needs no decode: whatever runs or waits for an older key is stopped or dropped.
    void overtakeKeys();
    // Decodes the file ahead, unless it is in the state held or, unless evenWhenQuick, quick to
    // decode.
    void decodeAhead(const QString &path, QSize area, std::optional<FileIdentity> held,
                     bool evenWhenQuick = false);

    // Whether a key's decode runs or waits.
    bool keyWorkPending() const;
    bool isDecodingAhead() const { return aheadLane.decoder.isBusy(); }

    // Stops every decode that can stop, and forgets those waiting.
    void stopAll();
    // Whether no decode runs any more after at most this long.
    bool waitForDone(std::chrono::milliseconds longest);

signals:
    // A decode for a key ended, not stopped; key is the latest key that waited for it, 0 when
    // none does any more. Its outcome is worth keeping either way.
    void keyDecoded(std::uint64_t key, const DecodeOutcome &outcome);
    // A decode ahead ended, or was passed over or stopped; key as above, when a key joined it.
    void aheadDecoded(std::uint64_t key, const DecodeOutcome &outcome);

private:
    struct Lane
    {
        BackgroundDecoder decoder;
        std::uint64_t forKey = 0; // the key that waits for it, 0 for none
        explicit Lane(QThread::Priority priority = QThread::NormalPriority) : decoder(priority) {}
    };
    struct Waiting
    {
        std::uint64_t key = 0;
        DecodeRequest request;
        FileHandle file;
    };

    void startWaiting();
    void keyLaneFinished(Lane &lane, const DecodeOutcome &outcome);

    // two, used side by side only while the older one runs a decode that cannot stop
    std::array<Lane, 2> keyLanes;
    Lane aheadLane{QThread::LowestPriority};
    std::optional<Waiting> waiting;
};
