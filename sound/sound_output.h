// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sound/pcm.h"

#include <QAudioFormat>
#include <QElapsedTimer>
#include <QIODevice>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <mutex>
#include <optional>

class QAudioSink;

// The program's one sound output: a PulseAudio stream through Qt Multimedia, asked for a short
// buffer and fed a few milliseconds at a time while a sound plays, so that a new key's sound
// follows at most one buffer of the old one. (Qt 6.4's pull mode reads 16 KiB at a time, 85 ms
// of this format, and none at all into a shorter buffer; so the output pushes.) Where there is no
// sound server, or it goes away, the output is silent and says so once; a later play tries again,
// at most every few seconds, so that a server started after the program is heard.
class SoundOutput : public QObject
{
    Q_OBJECT

public:
    // The buffer asked of the server, in milliseconds. A key after silence starts its sound at
    // once whatever the buffer, as the stream has run dry; one that cuts a sound follows what of
    // it is buffered. A shorter buffer runs dry when the machine is busy, and the voice stutters.
    static constexpr int defaultLatencyMilliseconds = 40;

    // Opens nothing yet: open() does, on the thread the output is to run on.
    explicit SoundOutput(int latencyMilliseconds = defaultLatencyMilliseconds,
                         QObject *parent = nullptr);
    ~SoundOutput() override;

    // Connects to the sound server, unless the output runs already. Where there is none, the
    // first sound played says so.
    Q_INVOKABLE void open();

    // Plays the sound (48 kHz mono floats, as decodeSound gives them) at once, cutting the one
    // playing; none stops the one playing.
    void play(std::shared_ptr<const Pcm> sound);
    // From any thread: the sound plays on the output's own thread as play() plays it. It goes
    // over under a mutex of the program's, and the output's thread is woken by its name, so
    // that nothing of the program's crosses threads inside Qt's own queue.
    void post(std::shared_ptr<const Pcm> sound);
    // On the output's thread: ends the stream and moves the output to the GUI thread, to be
    // destroyed there once its own thread has ended.
    Q_INVOKABLE void release();

signals:
    // A line for standard error: the output went silent, or came back.
    void tell(const QString &line);
    // The output runs, or went silent and why; on the output's thread.
    void heard(bool running, const QString &reason);

private:
    Q_INVOKABLE void playPosted();
    void feed();
    void stateChanged();
    void wentSilent(const QString &reason);

    const int latency;
    const QAudioFormat format;
    std::unique_ptr<QAudioSink> sink;
    QIODevice *toSink = nullptr; // the sink's, valid while it runs
    std::shared_ptr<const Pcm> playing;
    std::size_t next = 0; // the next sample of playing
    QTimer *feeding;      // a child, so that it moves to the output's thread with it
    std::mutex postLock;
    std::mutex releaseLock;
    std::optional<std::shared_ptr<const Pcm>> posted;
    bool running = false;
    bool toldSilent = false;
    QString silentBecause;
    QElapsedTimer sinceLastTry;
};
