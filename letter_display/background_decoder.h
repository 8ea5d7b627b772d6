// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/file_access.h"
#include "platform/picture_decoder.h"

#include <QFutureWatcher>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThread>
#include <QThreadPool>

#include <chrono>
#include <optional>
#include <stop_token>

// One picture to decode: the file, the state it was opened in and the area it is shown in.
struct DecodeRequest
{
    QString file;
    FileIdentity identity;
    QSize area;

    friend bool operator==(const DecodeRequest &, const DecodeRequest &) = default;
};

// What a decode gave. Not decoded when a decode ahead found the file quick to decode, or in the
// state the cache holds already, or when it was stopped.
struct DecodeOutcome
{
    DecodeRequest request;
    bool decoded = false;
    LoadedPicture picture;
    bool stopped = false;
};

// Decodes one picture at a time on a thread of its own, so that the GUI thread never waits for
// a decode. The job owns its open file and hands back the picture by value: nothing is shared.
class BackgroundDecoder : public QObject
{
    Q_OBJECT

public:
    explicit BackgroundDecoder(QThread::Priority priority = QThread::NormalPriority,
                               QObject *parent = nullptr);
    // Stops the job that runs, if any, and waits for it.
    ~BackgroundDecoder() override;

    bool isBusy() const { return running.has_value(); }
    // The request being decoded; only while busy. A decode ahead knows the file's state only
    // once it has opened it, so its identity is the default one.
    const DecodeRequest &current() const { return *running; }
    // Whether the job that runs stops soon once asked: a JPEG decode does, Qt's readers do not.
    bool stopsWhenAsked() const { return stoppable; }
    bool stopAsked() const { return stopSource.stop_requested(); }

    // Starts decoding the open file; only when not busy.
    void start(DecodeRequest request, FileHandle file);
    // Starts a decode ahead of the file at path, opened on the decoder's thread: only when it
    // is not in the state held (the one the cache has), if any, and, unless evenWhenQuick, slow
    // to decode.
    void startAhead(const QString &path, QSize area, std::optional<FileIdentity> held,
                    bool evenWhenQuick = false);
    // Asks the job that runs to stop; its outcome still comes, marked stopped where it was.
    void stop();
    // Whether no job runs any more after at most this long.
    bool waitForDone(std::chrono::milliseconds longest);

signals:
    // On the thread the decoder lives in, once for each start.
    void finished(const DecodeOutcome &outcome);

private:
    void jobFinished();

    QFutureWatcher<DecodeOutcome> watcher;
    std::optional<DecodeRequest> running;
    bool stoppable = false;
    std::stop_source stopSource;
    // last, so that it is the first to go: its destructor waits for the job
    QThreadPool pool;
};
