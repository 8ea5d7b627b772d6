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

#include <optional>

// One picture to decode: the file, the state it was opened in and the area it is shown in.
struct DecodeRequest
{
    QString file;
    FileIdentity identity;
    QSize area;

    friend bool operator==(const DecodeRequest &, const DecodeRequest &) = default;
};

// What a decode gave. Not decoded when the request asked only for a slow picture and the file's
// header showed a quick one.
struct DecodeOutcome
{
    DecodeRequest request;
    bool decoded = false;
    LoadedPicture picture;
};

// Decodes one picture at a time on a thread of its own, so that the GUI thread never waits for
// a decode. The job owns its open file and hands back the picture by value: nothing is shared.
class BackgroundDecoder : public QObject
{
    Q_OBJECT

public:
    explicit BackgroundDecoder(QThread::Priority priority = QThread::NormalPriority,
                               QObject *parent = nullptr);
    // Waits for the job that runs, if any: it holds no more than one decode.
    ~BackgroundDecoder() override;

    bool isBusy() const { return running.has_value(); }
    // The request being decoded; only while busy.
    const DecodeRequest &current() const { return *running; }
    // Starts decoding the open file; only when not busy. With onlyWhenSlow, a picture that
    // decodes quickly is left for its key to decode.
    void start(DecodeRequest request, FileHandle file, bool onlyWhenSlow = false);

signals:
    // On the thread the decoder lives in, once for each start.
    void finished(const DecodeOutcome &outcome);

private:
    void jobFinished();

    QFutureWatcher<DecodeOutcome> watcher;
    std::optional<DecodeRequest> running;
    // last, so that it is the first to go: its destructor waits for the job
    QThreadPool pool;
};
