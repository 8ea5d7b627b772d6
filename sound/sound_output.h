// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sound/pcm.h"
#include "sound/sound_sink.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

// KeySound's side of the program's sound output, which is a PulseSink: it tells what the sink
// says of its server as lines for standard error, and asks for the server again at a sound
// played while none is heard, so that a server started late, or again, is heard at the next key.
class SoundOutput : public QObject
{
    Q_OBJECT

public:
    // The sink's own buffer is fixed; the figure is kept for KeySound's constructor.
    static constexpr int defaultLatencyMilliseconds = 25;

    explicit SoundOutput(int latencyMilliseconds = defaultLatencyMilliseconds,
                         QObject *parent = nullptr);
    ~SoundOutput() override;

    // Connects to the sound server, without waiting for it.
    Q_INVOKABLE void open();
    // Plays the sound at once, cutting the one playing; none stops the one playing. From any
    // thread, as the sink takes its own lock.
    void play(std::shared_ptr<const Pcm> sound);
    void post(std::shared_ptr<const Pcm> sound);
    // Nothing is left to end on the output's thread: the sink runs on its own.
    Q_INVOKABLE void release();

signals:
    // A line for standard error: the output went silent, or came back.
    void tell(const QString &line);
    // The output was silent when a sound was to play, told once as tell() tells it.
    void ranSilent();

private:
    void statusChanged(bool heard, const QString &reason);

    std::unique_ptr<SoundSink> sink;
    std::atomic<bool> heard = false;
    std::atomic<bool> opened = false;
    bool toldSilent = false; // on the sink's thread only
};
