// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sound/sound_sink.h"
#include "sound/stream_mirror.h"

#include <pulse/context.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

// The program's sound output: one playback stream on PulseAudio (or PipeWire's PulseAudio
// server), through libpulse's asynchronous API on a thread of libpulse's own. The server plays
// with a short latency, the sound is queued seconds ahead, and a new sound is written over what
// is queued of the one before, from just after the sample the server plays, after a short fade of
// it: the new sound starts a few milliseconds after its key whatever was queued, and a busy
// machine that leaves the program unscheduled for a while does not make the sound stutter. The
// server may be missing, go away or come back at any moment: the sink then says so, drops its
// stream and connects again at the next open(). play() never waits for libpulse's thread: the
// sound is handed over and cut there, while the caller goes on.
class PulseSink final : public SoundSink
{
public:
    static constexpr int sampleRate = 48'000;
    // what the stream asks the server to keep queued: shorter runs dry on a busy machine
    static constexpr int bufferMilliseconds = 25;

    PulseSink();
    ~PulseSink() override;
    PulseSink(const PulseSink &) = delete;
    PulseSink &operator=(const PulseSink &) = delete;

    void setStatusChanged(StatusChanged changed) override;
    void open() override;
    void play(std::shared_ptr<const Pcm> sound) override;

private:
    struct LoopRelease
    {
        void operator()(pa_threaded_mainloop *loop) const;
    };
    struct ContextRelease
    {
        void operator()(pa_context *context) const;
    };
    struct StreamRelease
    {
        void operator()(pa_stream *stream) const;
    };
    struct TimerRelease
    {
        pa_mainloop_api *api;
        void operator()(pa_time_event *timer) const;
    };
    struct IoRelease
    {
        pa_mainloop_api *api;
        void operator()(pa_io_event *watch) const;
    };
    // an eventfd: rung by play(), watched by the loop's thread
    class Bell
    {
    public:
        Bell();
        ~Bell();
        Bell(const Bell &) = delete;
        Bell &operator=(const Bell &) = delete;
        int descriptor() const { return fd; }
        void ring() const;
        void silence() const;

    private:
        int fd;
    };

    // on the loop's thread: the latest sound handed over is cut in
    void takeHanded();

    // all below run under the loop's lock: on the loop's thread, or after taking it
    void connectStream();
    void contextStateChanged();
    void streamStateChanged();
    void cut(std::shared_ptr<const Pcm> sound);
    void cutFrom(std::int64_t from, std::shared_ptr<const Pcm> sound);
    // the first frame a cut may write over
    std::int64_t earliestCut() const;
    // whether the server has played all that was written, by its latest report or by the clock
    // that runs on from it: the word of an underflow comes later than the underflow itself
    bool playedOut() const;
    void feed(std::size_t frames);
    // writes what the server asked for, and at least as far ahead as the sink writes
    void topUp(std::size_t requestedFrames);
    void dropContext();
    void write(const std::vector<float> &samples, std::optional<std::int64_t> at);
    std::optional<std::int64_t> frameHeardNow() const;
    void tell(bool heard, const QString &reason);
    bool streamReady() const;

    std::unique_ptr<pa_threaded_mainloop, LoopRelease> loop;
    std::unique_ptr<pa_context, ContextRelease> context;
    std::unique_ptr<pa_stream, StreamRelease> stream;
    std::unique_ptr<pa_time_event, TimerRelease> topUpTimer;
    // play()'s sound, for the loop's thread; a later one takes the place of one not yet taken
    std::mutex handedLock;
    std::optional<std::shared_ptr<const Pcm>> handed;
    const Bell bell;
    std::unique_ptr<pa_io_event, IoRelease> bellWatch;
    StatusChanged changed;
    std::optional<bool> toldHeard;
    bool contextWasReady = false;
    // the latest sound played while no stream was ready
    std::optional<std::shared_ptr<const Pcm>> pending;
    // the latest sound played while the server is asked what it has taken of the stream
    std::optional<std::shared_ptr<const Pcm>> cutting;
    bool timingAsked = false;
    std::shared_ptr<const Pcm> playing;
    std::size_t next = 0; // the first of playing's samples not yet written
    // the server has played all that was written
    bool dry = true;
    StreamMirror written;
};
