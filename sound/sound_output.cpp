// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound_output.h"

#include "texts/sound_texts.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// how long a silent output waits before a play tries the server again
constexpr qint64 retryMilliseconds = 3000;

QAudioFormat outputFormat()
{
    QAudioFormat format;
    format.setSampleRate(48'000);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Float);
    return format;
}

QString reasonOf(QAudio::Error error)
{
    return error == QAudio::OpenError ? soundTexts::outputRefused() : soundTexts::serverGone();
}

} // namespace

SoundOutput::SoundOutput(int latencyMilliseconds, QObject *parent)
    : QObject(parent), latency(latencyMilliseconds), format(outputFormat()),
      feeding(new QTimer(this))
{
    // a tenth of the buffer at a time: the server keeps only part of what was asked for as the
    // stream's own buffer, and the feed must stay well ahead of it however late one turn comes
    feeding->setTimerType(Qt::PreciseTimer);
    feeding->setInterval(std::max(1, latency / 10));
    connect(feeding, &QTimer::timeout, this, &SoundOutput::feed);
}

SoundOutput::~SoundOutput()
{
    // after release() on the output's thread, if it ran: the lock orders its last writes
    // before everything this destructor and the members' do, for ThreadSanitizer too, which
    // does not see Qt's own hand-over
    const std::lock_guard handedOver(releaseLock);
    if (sink)
        sink->stop();
}

void SoundOutput::open()
{
    if (running)
        return;
    sinceLastTry.start();
    toSink = nullptr;
    if (sink) {
        sink->disconnect(this);
        sink->stop();
        sink.reset();
    }
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        wentSilent(soundTexts::noOutput());
        return;
    }
    sink = std::make_unique<QAudioSink>(device, format);
    sink->setBufferSize(format.bytesForDuration(qint64(latency) * 1000));
    connect(sink.get(), &QAudioSink::stateChanged, this, &SoundOutput::stateChanged);
    toSink = sink->start();
    if (!toSink || sink->error() != QAudio::NoError) {
        wentSilent(reasonOf(sink->error()));
        return;
    }
    if (toldSilent)
        emit tell(soundTexts::soundServerBack());
    running = true;
    toldSilent = false;
    emit heard(true, QString());
}

void SoundOutput::stateChanged()
{
    if (sink && sink->error() != QAudio::NoError && sink->state() == QAudio::StoppedState)
        wentSilent(reasonOf(sink->error()));
}

void SoundOutput::wentSilent(const QString &reason)
{
    running = false;
    toSink = nullptr;
    playing.reset();
    feeding->stop();
    // told at the first sound that cannot be heard, not before: without one, nothing is missed
    silentBecause = reason;
    emit heard(false, reason);
}

void SoundOutput::post(std::shared_ptr<const Pcm> sound)
{
    {
        const std::lock_guard locked(postLock);
        posted = std::move(sound);
    }
    QMetaObject::invokeMethod(this, "playPosted", Qt::QueuedConnection);
}

void SoundOutput::playPosted()
{
    std::optional<std::shared_ptr<const Pcm>> sound;
    {
        const std::lock_guard locked(postLock);
        sound.swap(posted);
    }
    // a later post took the place of this one and is played by its own call
    if (sound)
        play(std::move(*sound));
}

void SoundOutput::release()
{
    const std::lock_guard handedOver(releaseLock);
    feeding->stop();
    toSink = nullptr;
    playing.reset();
    if (sink) {
        sink->disconnect(this);
        sink->stop();
        sink.reset();
    }
    running = false;
    moveToThread(QCoreApplication::instance()->thread());
}

void SoundOutput::play(std::shared_ptr<const Pcm> sound)
{
    if (!running && sound && sinceLastTry.isValid() && sinceLastTry.elapsed() >= retryMilliseconds)
        open();
    if (!running && sound && !toldSilent) {
        emit tell(soundTexts::noSoundServer(silentBecause));
        toldSilent = true;
    }
    playing = running ? std::move(sound) : nullptr;
    next = 0;
    if (!playing) {
        feeding->stop();
        return;
    }
    feed();
    feeding->start();
}

void SoundOutput::feed()
{
    if (!playing || !toSink) {
        feeding->stop();
        return;
    }
    const std::size_t room = std::size_t(sink->bytesFree()) / sizeof(float);
    const std::size_t count = std::min(room, playing->samples.size() - next);
    if (count > 0) {
        const qint64 written =
            toSink->write(reinterpret_cast<const char *>(playing->samples.data() + next),
                          qint64(count * sizeof(float)));
        if (written > 0)
            next += std::size_t(written) / sizeof(float);
    }
    if (next >= playing->samples.size()) {
        playing.reset();
        feeding->stop();
    }
}
