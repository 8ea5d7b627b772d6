// SPDX-License-Identifier: GPL-3.0-or-later
#include "pulse_sink.h"

#include "texts/sound_texts.h"

#include <pulse/error.h>
#include <pulse/rtclock.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

constexpr int framesPerMillisecond = PulseSink::sampleRate / 1000;
// a cut fades what plays over this long: a step to silence in one sample clicks
constexpr std::size_t fadeFrames = 4 * framesPerMillisecond;
// and starts this far after the sample the server plays now by its clock, which is libpulse's
// guess from the server's latest report (asked for at every top-up)
constexpr std::int64_t guessMarginFrames = 4 * framesPerMillisecond;
// and this far after what the server has taken of the stream by its latest report: the server
// goes on taking while the cut is on its way to it, a block at a time, and a cut that lands
// behind what it has taken starts in the middle of its fade
constexpr std::int64_t takenMarginFrames = 10 * framesPerMillisecond;
// A sound is written this far ahead of what plays, topped up every so often: a busy machine
// may leave the program's threads unscheduled for far longer than the server's buffer lasts,
// and a cut writes over the queue wherever it is, so a long queue costs a key nothing.
constexpr std::int64_t writeAheadFrames = 2000 * framesPerMillisecond;
constexpr pa_usec_t topUpMicroseconds = 250'000;
// A sound after silence is written this much first: the server starts the stream on its first
// packet, not after it has read seconds of samples. The rest follows this long after, well
// within the head: the key's paint runs beside the head, and the seconds of samples copied and
// sent at once, on a processor the scheduler may well share between the two, made it later.
constexpr std::size_t headFrames = 100 * framesPerMillisecond;
constexpr pa_usec_t restAfterHeadMicroseconds = 20'000;
// what of the stream is kept to fade from: all it may hold
constexpr std::size_t mirroredFrames = 3000 * framesPerMillisecond;

constexpr std::size_t bytesPerFrame = sizeof(float);

// the loop's lock, taken from any thread but the loop's own, which holds it in every callback
class LoopLock
{
public:
    explicit LoopLock(pa_threaded_mainloop *locked) : loop(locked)
    {
        pa_threaded_mainloop_lock(loop);
    }
    ~LoopLock() { pa_threaded_mainloop_unlock(loop); }
    LoopLock(const LoopLock &) = delete;
    LoopLock &operator=(const LoopLock &) = delete;

private:
    pa_threaded_mainloop *loop;
};

pa_threaded_mainloop *startedLoop()
{
    pa_threaded_mainloop *loop = pa_threaded_mainloop_new();
    if (loop && pa_threaded_mainloop_start(loop) < 0) {
        pa_threaded_mainloop_free(loop);
        return nullptr;
    }
    return loop;
}

} // namespace

void PulseSink::LoopRelease::operator()(pa_threaded_mainloop *ended) const
{
    pa_threaded_mainloop_stop(ended);
    pa_threaded_mainloop_free(ended);
}

void PulseSink::ContextRelease::operator()(pa_context *ended) const
{
    pa_context_set_state_callback(ended, nullptr, nullptr);
    pa_context_disconnect(ended);
    pa_context_unref(ended);
}

void PulseSink::TimerRelease::operator()(pa_time_event *timer) const
{
    api->time_free(timer);
}

void PulseSink::StreamRelease::operator()(pa_stream *ended) const
{
    pa_stream_set_state_callback(ended, nullptr, nullptr);
    pa_stream_set_write_callback(ended, nullptr, nullptr);
    pa_stream_set_underflow_callback(ended, nullptr, nullptr);
    pa_stream_disconnect(ended);
    pa_stream_unref(ended);
}

void PulseSink::IoRelease::operator()(pa_io_event *watch) const
{
    api->io_free(watch);
}

PulseSink::Bell::Bell() : fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

PulseSink::Bell::~Bell()
{
    if (fd >= 0)
        ::close(fd);
}

void PulseSink::Bell::ring() const
{
    const std::uint64_t once = 1;
    // a full counter is rung already
    [[maybe_unused]] const ssize_t wrote = ::write(fd, &once, sizeof once);
}

void PulseSink::Bell::silence() const
{
    std::uint64_t rung = 0;
    [[maybe_unused]] const ssize_t read = ::read(fd, &rung, sizeof rung);
}

PulseSink::PulseSink() : loop(startedLoop()), written(mirroredFrames)
{
    if (!loop || bell.descriptor() < 0)
        return; // play() then cuts under the loop's lock itself
    const LoopLock locked(loop.get());
    pa_mainloop_api *api = pa_threaded_mainloop_get_api(loop.get());
    bellWatch = std::unique_ptr<pa_io_event, IoRelease>(
        api->io_new(
            api, bell.descriptor(), PA_IO_EVENT_INPUT,
            [](pa_mainloop_api *, pa_io_event *, int, pa_io_event_flags_t, void *sink) {
                static_cast<PulseSink *>(sink)->takeHanded();
            },
            this),
        IoRelease{api});
}

PulseSink::~PulseSink()
{
    if (!loop)
        return;
    {
        const LoopLock locked(loop.get());
        bellWatch.reset();
        dropContext();
    }
    // stopped after the lock is let go: the loop's thread may be waiting for it
    loop.reset();
}

void PulseSink::setStatusChanged(StatusChanged statusChanged)
{
    if (!loop) {
        changed = std::move(statusChanged);
        return;
    }
    const LoopLock locked(loop.get());
    changed = std::move(statusChanged);
}

void PulseSink::open()
{
    if (!loop) {
        tell(false, soundTexts::noOutput());
        return;
    }
    const LoopLock locked(loop.get());
    if (stream) {
        const pa_stream_state_t state = pa_stream_get_state(stream.get());
        if (state == PA_STREAM_CREATING || state == PA_STREAM_READY)
            return;
    }
    if (context) {
        switch (pa_context_get_state(context.get())) {
        case PA_CONTEXT_READY:
            connectStream();
            return;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            break;
        default:
            return; // under way
        }
    }
    dropContext();
    context.reset(pa_context_new(pa_threaded_mainloop_get_api(loop.get()), "bigletters"));
    contextWasReady = false;
    if (!context) {
        tell(false, soundTexts::noOutput());
        return;
    }
    pa_context_set_state_callback(
        context.get(),
        [](pa_context *, void *sink) { static_cast<PulseSink *>(sink)->contextStateChanged(); },
        this);
    // a server the session did not start is not started for the program
    if (pa_context_connect(context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        dropContext();
        tell(false, soundTexts::noOutput());
    }
}

void PulseSink::contextStateChanged()
{
    switch (pa_context_get_state(context.get())) {
    case PA_CONTEXT_READY:
        contextWasReady = true;
        topUpTimer = std::unique_ptr<pa_time_event, TimerRelease>(
            pa_context_rttime_new(
                context.get(), pa_rtclock_now() + topUpMicroseconds,
                [](pa_mainloop_api *, pa_time_event *timer, const timeval *, void *sink) {
                    auto *self = static_cast<PulseSink *>(sink);
                    self->topUp(0);
                    // the clock a cut fades by, kept close to the server's however long it
                    // plays
                    if (self->streamReady()) {
                        if (pa_operation *asked =
                                pa_stream_update_timing_info(self->stream.get(), nullptr, nullptr))
                            pa_operation_unref(asked);
                    }
                    pa_context_rttime_restart(self->context.get(), timer,
                                              pa_rtclock_now() + topUpMicroseconds);
                },
                this),
            TimerRelease{pa_threaded_mainloop_get_api(loop.get())});
        connectStream();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        // the context stays until the next open(): it is not to be freed in its own callback
        topUpTimer.reset();
        stream.reset();
        tell(false, contextWasReady ? soundTexts::serverGone() : soundTexts::noOutput());
        break;
    default:
        break;
    }
}

void PulseSink::connectStream()
{
    const pa_sample_spec format{PA_SAMPLE_FLOAT32NE, std::uint32_t(sampleRate), 1};
    stream.reset(pa_stream_new(context.get(), "Tipke", &format, nullptr));
    if (!stream) {
        tell(false, soundTexts::outputRefused());
        return;
    }
    written.reset();
    playing.reset();
    next = 0;
    dry = true;
    cutting.reset();
    timingAsked = false;
    pa_stream_set_state_callback(
        stream.get(),
        [](pa_stream *, void *sink) { static_cast<PulseSink *>(sink)->streamStateChanged(); },
        this);
    pa_stream_set_write_callback(
        stream.get(),
        [](pa_stream *, std::size_t bytes, void *sink) {
            static_cast<PulseSink *>(sink)->topUp(bytes / bytesPerFrame);
        },
        this);
    // the server tells of an underflow later than it happens: one that came before what was
    // written since is no longer true
    pa_stream_set_underflow_callback(
        stream.get(),
        [](pa_stream *underflowed, void *sink) {
            auto *self = static_cast<PulseSink *>(sink);
            self->dry = pa_stream_get_underflow_index(underflowed) >=
                        self->written.end() * std::int64_t(bytesPerFrame);
        },
        this);
    // tlength the whole latency, the sink's own included. Playback waits for a whole buffer
    // (prebuf's default): a new sound after silence writes one at once, and a shorter one is
    // started by hand once written whole. (A stream started by its first few samples was heard
    // to lose a few milliseconds of each sound's start.)
    const std::uint32_t bufferBytes = bufferMilliseconds * framesPerMillisecond * bytesPerFrame;
    const pa_buffer_attr buffer{std::uint32_t(-1), bufferBytes, std::uint32_t(-1),
                                std::uint32_t(-1), std::uint32_t(-1)};
    const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING |
                                         PA_STREAM_AUTO_TIMING_UPDATE);
    if (pa_stream_connect_playback(stream.get(), nullptr, &buffer, flags, nullptr, nullptr) < 0) {
        stream.reset();
        tell(false, soundTexts::outputRefused());
    }
}

void PulseSink::streamStateChanged()
{
    switch (pa_stream_get_state(stream.get())) {
    case PA_STREAM_READY:
        tell(true, {});
        if (pending)
            cut(*std::exchange(pending, std::nullopt));
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        // a stream the server ended while the context lives on, as when its sink goes
        if (pa_context_get_state(context.get()) == PA_CONTEXT_READY)
            tell(false, soundTexts::outputRefused());
        break;
    default:
        break;
    }
}

bool PulseSink::streamReady() const
{
    return stream && pa_stream_get_state(stream.get()) == PA_STREAM_READY;
}

void PulseSink::play(std::shared_ptr<const Pcm> sound)
{
    if (!loop)
        return;
    // The cut (seconds of samples faded, copied and written) and the wait for the loop's lock,
    // which its thread holds while it writes, are the loop thread's: the caller, which hands
    // each key's sound over, is free for the next.
    if (bellWatch) {
        {
            const std::lock_guard handing(handedLock);
            handed = std::move(sound);
        }
        bell.ring();
        return;
    }
    const LoopLock locked(loop.get());
    cut(std::move(sound));
}

void PulseSink::takeHanded()
{
    // silenced first: a sound handed over after this rings again
    bell.silence();
    std::optional<std::shared_ptr<const Pcm>> sound;
    {
        const std::lock_guard taking(handedLock);
        sound = std::exchange(handed, std::nullopt);
    }
    if (sound)
        cut(std::move(*sound));
}

std::optional<std::int64_t> PulseSink::frameHeardNow() const
{
    pa_usec_t time = 0;
    if (pa_stream_get_time(stream.get(), &time) < 0)
        return std::nullopt;
    return std::int64_t(time * sampleRate / 1'000'000);
}

void PulseSink::cut(std::shared_ptr<const Pcm> sound)
{
    if (!streamReady()) {
        pending = std::move(sound);
        return;
    }
    // where the stream has run dry, the new sound follows what was written, at once
    if (dry || playedOut()) {
        dry = true;
        cutFrom(written.end(), std::move(sound));
        return;
    }
    // Otherwise the cut waits for the server's word on what it has taken of the stream: what
    // the sink has taken cannot always be taken back (a sink that fell behind catches up in one
    // go), and a cut written there would start in the middle of its fade. A later sound takes
    // the place of one still waiting.
    cutting = std::move(sound);
    if (timingAsked)
        return;
    pa_operation *asked = pa_stream_update_timing_info(
        stream.get(),
        [](pa_stream *updated, int, void *sink) {
            auto *self = static_cast<PulseSink *>(sink);
            if (updated != self->stream.get())
                return; // a stream since dropped
            self->timingAsked = false;
            if (!self->cutting)
                return;
            // the stream ran dry while its underflow was on its way
            self->dry = self->dry || self->playedOut();
            self->cutFrom(self->dry ? self->written.end() : self->earliestCut(),
                          *std::exchange(self->cutting, std::nullopt));
        },
        this);
    if (!asked) {
        cutFrom(earliestCut(), *std::exchange(cutting, std::nullopt));
        return;
    }
    timingAsked = true;
    pa_operation_unref(asked);
}

bool PulseSink::playedOut() const
{
    const pa_timing_info *timing = pa_stream_get_timing_info(stream.get());
    if (timing && !timing->playing && !timing->read_index_corrupt &&
        timing->read_index >= written.end() * std::int64_t(bytesPerFrame))
        return true;
    // the clock runs on from the server's last report while it was playing
    const std::optional<std::int64_t> heard = frameHeardNow();
    return heard && *heard >= written.end();
}

std::int64_t PulseSink::earliestCut() const
{
    const std::optional<std::int64_t> heard = frameHeardNow();
    // without the server's clock yet, what is queued plays out and is faded after
    std::int64_t from = heard ? *heard + guessMarginFrames : written.end();
    const pa_timing_info *timing = pa_stream_get_timing_info(stream.get());
    if (timing && !timing->read_index_corrupt)
        from = std::max(from, timing->read_index / std::int64_t(bytesPerFrame) + takenMarginFrames);
    return from;
}

void PulseSink::cutFrom(std::int64_t from, std::shared_ptr<const Pcm> sound)
{
    const bool fromSilence = dry;
    std::span<const float> unwritten;
    if (playing && !dry)
        unwritten = std::span(playing->samples).subspan(next);
    const std::span<const float> samples =
        sound ? std::span<const float>(sound->samples) : std::span<const float>();
    const Cut planned = planCut(written, unwritten, from, dry ? 0 : fadeFrames, samples);
    if (!planned.samples.empty())
        write(planned.samples,
              planned.at < written.end() ? std::optional(planned.at) : std::nullopt);
    playing = std::move(sound);
    next = planned.soundUsed;
    const std::size_t writable = pa_stream_writable_size(stream.get()) / bytesPerFrame;
    if (!fromSilence || !playing || !topUpTimer) {
        topUp(writable);
        return;
    }
    feed(std::max(headFrames, writable == std::size_t(-1) / bytesPerFrame ? 0 : writable));
    if (playing)
        pa_context_rttime_restart(context.get(), topUpTimer.get(),
                                  pa_rtclock_now() + restAfterHeadMicroseconds);
}

void PulseSink::topUp(std::size_t requestedFrames)
{
    if (!streamReady() || !playing)
        return;
    const std::int64_t heard = std::min(frameHeardNow().value_or(written.end()), written.end());
    const std::int64_t shortOf = heard + writeAheadFrames - written.end();
    if (requestedFrames == std::size_t(-1) / bytesPerFrame)
        requestedFrames = 0;
    feed(std::max(requestedFrames, std::size_t(std::max<std::int64_t>(shortOf, 0))));
}

void PulseSink::dropContext()
{
    topUpTimer.reset();
    stream.reset();
    context.reset();
}

void PulseSink::feed(std::size_t frames)
{
    if (!playing || frames == 0)
        return;
    const std::size_t count = std::min(frames, playing->samples.size() - next);
    const auto first = playing->samples.begin() + std::ptrdiff_t(next);
    write(std::vector<float>(first, first + std::ptrdiff_t(count)), std::nullopt);
    next += count;
    if (next == playing->samples.size()) {
        playing.reset();
        pa_operation *started = pa_stream_trigger(stream.get(), nullptr, nullptr);
        if (started)
            pa_operation_unref(started);
    }
}

void PulseSink::write(const std::vector<float> &samples, std::optional<std::int64_t> at)
{
    if (samples.empty())
        return;
    // copied by libpulse at once (no free callback)
    const int failed = pa_stream_write(stream.get(), samples.data(), samples.size() * bytesPerFrame,
                                       nullptr, at ? *at * std::int64_t(bytesPerFrame) : 0,
                                       at ? PA_SEEK_ABSOLUTE : PA_SEEK_RELATIVE);
    if (failed < 0)
        return; // the context's failure follows through its callback
    written.write(at.value_or(written.end()), samples);
    dry = false;
}

void PulseSink::tell(bool heard, const QString &reason)
{
    if (toldHeard == heard)
        return;
    toldHeard = heard;
    if (changed)
        changed(heard, reason);
}
