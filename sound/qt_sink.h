// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sound/sound_output.h"
#include "sound/sound_sink.h"

#include <QThread>

#include <memory>

// The key sounds through Qt Multimedia's output (SoundOutput), on a thread of its own so that it
// feeds the server in time however long the window takes to paint a key.
class QtSink : public SoundSink
{
public:
    explicit QtSink(int latencyMilliseconds = SoundOutput::defaultLatencyMilliseconds);
    // Ends the output on its own thread, then the thread.
    ~QtSink() override;

    void setStatusChanged(StatusChanged changed) override;
    void open() override;
    void play(std::shared_ptr<const Pcm> sound) override;

private:
    StatusChanged statusChanged;
    QThread thread;
    std::unique_ptr<SoundOutput> output;
};
