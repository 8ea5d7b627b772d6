// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "sound/pcm.h"
#include <QString>
#include <functional>
#include <memory>
// Where the program's key sounds go: the sound server's stream in the program, a recorder in tests.
class SoundSink
{
public:
    // heard: whether a stream to the server is open now; reason: why not, for standard error.
    // Called from any of the sink's threads; the owner hands it over to its own thread.
    using StatusChanged = std::function<void(bool heard, const QString &reason)>;
    virtual ~SoundSink() = default;
    // Sets who hears the sink's status changes; before the first open().
    virtual void setStatusChanged(StatusChanged changed) = 0;
    // Connects to the sound server, or again after it failed or went away; a no-op while a
    // stream is open or a connection is under way. Never waits: the outcome comes through
    // StatusChanged. A sound played before the stream is ready starts once it is (the latest only).
    virtual void open() = 0;
    // Plays the sound (48 kHz mono floats) at once: what plays or is queued of the one before is
    // faded out over a few milliseconds and dropped. Null only ends the one playing. Never waits.
    // From the thread that opens it.
    virtual void play(std::shared_ptr<const Pcm> sound) = 0;
};
