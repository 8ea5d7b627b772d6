// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound_output.h"

#include "sound/pulse_sink.h"
#include "texts/sound_texts.h"

#include <utility>

SoundOutput::SoundOutput(int, QObject *parent)
    : QObject(parent), sink(std::make_unique<PulseSink>())
{
    sink->setStatusChanged(
        [this](bool nowHeard, const QString &reason) { statusChanged(nowHeard, reason); });
}

SoundOutput::~SoundOutput() = default;

void SoundOutput::open()
{
    opened = true;
    sink->open();
}

void SoundOutput::statusChanged(bool nowHeard, const QString &reason)
{
    heard = nowHeard;
    // emitted on the sink's thread: KeySound, on its own, gets it queued
    if (!nowHeard && !toldSilent) {
        toldSilent = true;
        emit tell(soundTexts::noSoundServer(reason));
        emit ranSilent();
    } else if (nowHeard && toldSilent) {
        toldSilent = false;
        emit tell(soundTexts::soundServerBack());
    }
}

void SoundOutput::play(std::shared_ptr<const Pcm> sound)
{
    // a server that failed or went away is asked for again at every sound while none is heard;
    // the sink plays the latest once its stream is ready
    if (sound && opened && !heard)
        sink->open();
    sink->play(std::move(sound));
}

void SoundOutput::post(std::shared_ptr<const Pcm> sound)
{
    play(std::move(sound));
}

void SoundOutput::release() {}
