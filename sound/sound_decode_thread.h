// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/file_access.h"
#include "sound/sound_cache.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QThread>
#include <QThreadPool>

#include <optional>
#include <stop_token>

// One sound file to decode, in the state it was opened in.
struct SoundRequest
{
    QString file;
    FileIdentity identity;

    friend bool operator==(const SoundRequest &, const SoundRequest &) = default;
};

struct SoundOutcome
{
    SoundRequest request;
    CachedSound sound;
};

// Decodes one sound at a time on a thread of its own, and brings it to the folder tool's
// loudness, so that the GUI thread never waits for either. The job
// owns its open file and hands back the samples by value.
class SoundDecodeThread : public QObject
{
    Q_OBJECT

public:
    explicit SoundDecodeThread(QThread::Priority priority = QThread::NormalPriority,
                               QObject *parent = nullptr);
    // Stops the job that runs, if any, and waits the few milliseconds that takes.
    ~SoundDecodeThread() override;

    bool isBusy() const { return running.has_value(); }
    // The request being decoded; only while busy.
    const SoundRequest &current() const { return *running; }
    // Starts decoding the open file; only when not busy.
    void start(SoundRequest request, FileHandle file);

signals:
    // On the thread the decoder lives in, once for each start.
    void finished(const SoundOutcome &outcome);

private:
    void jobFinished();

    QFutureWatcher<SoundOutcome> watcher;
    std::stop_source stopping;
    std::optional<SoundRequest> running;
    // last, so that it is the first to go: its destructor waits for the job
    QThreadPool pool;
};

// The sound as the program plays it (decodeForPlaying), for the cache.
CachedSound decodeSafely(FileHandle file, std::stop_token stop = {});
