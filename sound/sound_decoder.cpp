// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound_decoder.h"

#include "sound/loudness.h"
#include "texts/sound_texts.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/audio/audio.h>
#include <gst/gst.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <iterator>
#include <memory>
#include <mutex>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

// GStreamer's decodebin, not QAudioDecoder: Qt 6.4's decoder runs a playbin that plugs a video
// sink for a picture or a film saved under a sound's name, and some of the system's video sinks
// crash a process without a screen. Here only an audio stream is ever linked to anything; a file
// without one ends in an error, and nothing but the samples leaves the pipeline.

namespace {

// the C type's name clashes with the function's, which clang-format cannot lay out
using FileStatus = struct stat;

struct GstObjectUnref
{
    void operator()(gpointer object) const { gst_object_unref(object); }
};
using Element = std::unique_ptr<GstElement, GstObjectUnref>;
using Bus = std::unique_ptr<GstBus, GstObjectUnref>;
struct SampleUnref
{
    void operator()(GstSample *sample) const { gst_sample_unref(sample); }
};
using Sample = std::unique_ptr<GstSample, SampleUnref>;
struct MessageUnref
{
    void operator()(GstMessage *message) const { gst_message_unref(message); }
};
using Message = std::unique_ptr<GstMessage, MessageUnref>;
struct ErrorFree
{
    void operator()(GError *error) const { g_error_free(error); }
};
using Error = std::unique_ptr<GError, ErrorFree>;

// A float file may hold samples past full scale, which a sound card would clip. The whole sound
// is scaled down into full scale instead, its shape kept, before its level is measured: squared,
// samples far past it overflow the meter, which then finds no level to lower.
void intoFullScale(Pcm &pcm)
{
    double peak = 0.0;
    for (const float sample : pcm.samples)
        peak = std::max(peak, std::abs(double(sample)));
    if (peak <= 1.0)
        return;
    for (float &sample : pcm.samples)
        sample = float(double(sample) / peak);
}

DecodedSound failed(QString problem)
{
    return {std::nullopt, std::move(problem)};
}

// The whole file, read from the open descriptor: the decoder then reads memory, never a path a
// later replacement could change under it, and the size was bounded before the first byte.
struct FileBytes
{
    QByteArray bytes;
    QString problem;
};

FileBytes readWhole(const FileHandle &file, std::int64_t maxBytes)
{
    FileStatus status{};
    if (::fstat(file.get(), &status) != 0)
        return {{}, soundTexts::unreadable()};
    if (status.st_size == 0)
        return {{}, soundTexts::emptyFile()};
    if (status.st_size > maxBytes)
        return {{}, soundTexts::fileTooLarge(maxBytes)};
    QByteArray bytes(qsizetype(status.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::pread(file.get(), bytes.data() + done, bytes.size() - done, done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return {{}, soundTexts::unreadable()};
        if (got == 0)
            break; // the file shrank since fstat: decode what there is
        done += got;
    }
    bytes.truncate(done);
    return {std::move(bytes), {}};
}

// The pipeline: the file's bytes in, whatever decoder its content calls for, and only an audio
// stream on to the conversion into the wanted form. gst_parse_launch links decodebin's pads as
// they appear, and only a pad whose caps audioconvert accepts.
Element makePipeline(const SoundFormat &format)
{
    const QByteArray description =
        QStringLiteral("appsrc name=source format=bytes ! decodebin name=decoder ! audioconvert "
                       "name=convert ! "
                       "audioresample ! audio/x-raw,format=F32LE,layout=interleaved,rate=%1,"
                       "channels=%2 ! appsink name=sink sync=false max-buffers=8")
            .arg(format.sampleRate)
            .arg(format.channels)
            .toLatin1();
    GError *error = nullptr;
    Element pipeline(gst_parse_launch(description.constData(), &error));
    const Error owned(error);
    return owned ? Element() : std::move(pipeline);
}

// The bytes go in as one buffer that shares the array's memory, which outlives the pipeline.
void feed(GstElement *source, const QByteArray &bytes)
{
    GstBuffer *buffer =
        gst_buffer_new_wrapped_full(GST_MEMORY_FLAG_READONLY, const_cast<char *>(bytes.constData()),
                                    bytes.size(), 0, bytes.size(), nullptr, nullptr);
    gst_app_src_push_buffer(GST_APP_SRC(source), buffer);
    gst_app_src_end_of_stream(GST_APP_SRC(source));
}

// The first error on the bus, in GStreamer's own words; empty when there is none.
QString busError(GstBus *bus)
{
    const Message message(gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR));
    if (!message)
        return {};
    GError *error = nullptr;
    gst_message_parse_error(message.get(), &error, nullptr);
    const Error owned(error);
    const bool noAudio =
        owned && (owned->domain == GST_STREAM_ERROR || owned->domain == GST_CORE_ERROR);
    // a stream that decodebin could not link or type: a picture, text, a film without sound
    if (noAudio && (owned->code == GST_STREAM_ERROR_TYPE_NOT_FOUND ||
                    owned->code == GST_STREAM_ERROR_WRONG_TYPE ||
                    owned->code == GST_STREAM_ERROR_CODEC_NOT_FOUND ||
                    owned->code == GST_CORE_ERROR_NEGOTIATION))
        return soundTexts::notASound();
    // a playlist, or a format whose decoder the system lacks: decodebin finds no plug-in
    if (owned && owned->domain == GST_CORE_ERROR && owned->code == GST_CORE_ERROR_MISSING_PLUGIN)
        return soundTexts::notAKnownSound();
    return soundTexts::damaged();
}

// The bounds of SoundLimits on the stream the file's decoder makes, as a probe on the pad it
// enters the conversion by, on decodebin's streaming thread: the caps are judged before they
// reach audioconvert, each buffer before it does, so that neither audioconvert nor audioresample
// ever sees a stream outside the bounds. A refused stream goes no further: its caps are dropped,
// and its first buffer ends the decoder's streaming as the end of its stream would.
class StreamBound
{
public:
    explicit StreamBound(const SoundLimits &bounds) : limits(bounds) {}

    static GstPadProbeReturn probe(GstPad *, GstPadProbeInfo *info, gpointer self)
    {
        return static_cast<StreamBound *>(self)->judge(info);
    }
    // why the stream was refused; empty while it is not
    QString refusal() const
    {
        const std::lock_guard locked(lock);
        return refused;
    }

private:
    GstPadProbeReturn judge(GstPadProbeInfo *info)
    {
        if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) {
            GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
            if (GST_EVENT_TYPE(event) != GST_EVENT_CAPS)
                return GST_PAD_PROBE_OK;
            if (!isRefused()) {
                GstCaps *caps = nullptr;
                gst_event_parse_caps(event, &caps);
                judgeCaps(caps);
            }
            return isRefused() ? GST_PAD_PROBE_DROP : GST_PAD_PROBE_OK;
        }
        std::size_t bytes = 0;
        if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER)
            bytes = gst_buffer_get_size(GST_PAD_PROBE_INFO_BUFFER(info));
        else if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER_LIST)
            bytes = gst_buffer_list_calculate_size(GST_PAD_PROBE_INFO_BUFFER_LIST(info));
        if (!isRefused() && bytesPerFrame > 0) {
            frames += bytes / std::size_t(bytesPerFrame);
            if (double(frames) > limits.maxSeconds * rate)
                refuse(soundTexts::tooLong(limits.maxSeconds));
        }
        if (!isRefused())
            return GST_PAD_PROBE_OK;
        // the data is this probe's to free, and the decoder stops pushing more
        if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER)
            gst_buffer_unref(GST_PAD_PROBE_INFO_BUFFER(info));
        else
            gst_buffer_list_unref(GST_PAD_PROBE_INFO_BUFFER_LIST(info));
        GST_PAD_PROBE_INFO_FLOW_RETURN(info) = GST_FLOW_EOS;
        return GST_PAD_PROBE_HANDLED;
    }

    void judgeCaps(const GstCaps *caps)
    {
        const GstStructure *format = caps ? gst_caps_get_structure(caps, 0) : nullptr;
        int streamRate = 0;
        int channels = 0;
        if (!format || !gst_structure_get_int(format, "rate", &streamRate) ||
            !gst_structure_get_int(format, "channels", &channels))
            return refuse(soundTexts::notASound());
        if (streamRate < limits.minSampleRate || streamRate > limits.maxSampleRate)
            return refuse(soundTexts::sampleRateOutOfBounds(streamRate, limits.minSampleRate,
                                                            limits.maxSampleRate));
        if (channels > limits.maxChannels)
            return refuse(soundTexts::tooManyChannels(channels, limits.maxChannels));
        GstAudioInfo audio;
        if (!gst_audio_info_from_caps(&audio, caps) || GST_AUDIO_INFO_BPF(&audio) <= 0)
            return refuse(soundTexts::notASound());
        rate = streamRate;
        bytesPerFrame = GST_AUDIO_INFO_BPF(&audio);
    }

    bool isRefused() const
    {
        const std::lock_guard locked(lock);
        return !refused.isEmpty();
    }
    void refuse(QString problem)
    {
        const std::lock_guard locked(lock);
        refused = std::move(problem);
    }

    const SoundLimits limits;
    // only the streaming thread counts; the refusal is read by the decoding thread too
    int rate = 0;
    int bytesPerFrame = 0;
    std::size_t frames = 0;
    mutable std::mutex lock;
    QString refused;
};

// decodebin takes the first by name of decoders of equal rank, which for MP3 is libav's;
// mpg123's is preferred where it takes the stream. The values of GstAutoplugSelectResult,
// which decodebin documents but declares in no public header.
constexpr int autoplugTry = 0;
constexpr int autoplugSkip = 2;

int preferMpg123(GstElement *, GstPad *, GstCaps *caps, GstElementFactory *factory, gpointer mpg123)
{
    const bool libav =
        g_str_has_prefix(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)), "avdec_");
    return libav && gst_element_factory_can_sink_all_caps(static_cast<GstElementFactory *>(mpg123),
                                                          caps)
               ? autoplugSkip
               : autoplugTry;
}

// Set on a streaming thread once decodebin has made every pad the content has.
struct AllPadsMade
{
    std::atomic<bool> made = false;
    static void set(GstElement *, gpointer self) { static_cast<AllPadsMade *>(self)->made = true; }
};

DecodedSound decodeBytes(const QByteArray &bytes, const SoundFormat &format,
                         const SoundLimits &limits, const std::stop_token &stop)
{
    if (!gst_init_check(nullptr, nullptr, nullptr))
        return failed(soundTexts::noDecoder());
    const Element pipeline = makePipeline(format);
    if (!pipeline)
        return failed(soundTexts::noDecoder());
    const Element source(gst_bin_get_by_name(GST_BIN(pipeline.get()), "source"));
    const Element sink(gst_bin_get_by_name(GST_BIN(pipeline.get()), "sink"));
    const Bus bus(gst_element_get_bus(pipeline.get()));
    const Element decoder(gst_bin_get_by_name(GST_BIN(pipeline.get()), "decoder"));
    const Element convert(gst_bin_get_by_name(GST_BIN(pipeline.get()), "convert"));
    const std::unique_ptr<GstPad, GstObjectUnref> audioIn(
        gst_element_get_static_pad(convert.get(), "sink"));
    AllPadsMade allPads;
    g_signal_connect(decoder.get(), "no-more-pads", G_CALLBACK(&AllPadsMade::set), &allPads);
    const std::unique_ptr<GstElementFactory, GstObjectUnref> mpg123(
        gst_element_factory_find("mpg123audiodec"));
    if (mpg123)
        g_signal_connect(decoder.get(), "autoplug-select", G_CALLBACK(&preferMpg123), mpg123.get());
    StreamBound bound(limits);
    gst_pad_add_probe(audioIn.get(),
                      GstPadProbeType(GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM |
                                      GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
                      &StreamBound::probe, &bound, nullptr);
    // stops the pipeline however the decode ends, before the bytes it reads go
    const std::unique_ptr<GstElement, void (*)(GstElement *)> stopped(
        pipeline.get(),
        [](GstElement *running) { gst_element_set_state(running, GST_STATE_NULL); });

    feed(source.get(), bytes);
    if (gst_element_set_state(pipeline.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        return failed(busError(bus.get()).isEmpty() ? soundTexts::noDecoder()
                                                    : busError(bus.get()));

    Pcm pcm;
    pcm.sampleRate = format.sampleRate;
    pcm.channels = format.channels;
    const std::size_t maxSamples =
        std::size_t(limits.maxSeconds * format.sampleRate) * std::size_t(format.channels);
    QElapsedTimer clock;
    clock.start();
    constexpr GstClockTime poll = 20 * GST_MSECOND;
    for (;;) {
        // first: a refused stream ends its decoder's streaming, which may say so on the bus
        if (const QString refusal = bound.refusal(); !refusal.isEmpty())
            return failed(refusal);
        if (const QString problem = busError(bus.get()); !problem.isEmpty())
            return failed(problem);
        // every stream of the file has its pad, and none was audio: a picture, a silent film
        if (allPads.made && !gst_pad_is_linked(audioIn.get()))
            return failed(soundTexts::notASound());
        if (stop.stop_requested())
            return failed(soundTexts::decodeStopped());
        if (clock.elapsed() > limits.maxDecodeMilliseconds)
            return failed(soundTexts::decodeTooSlow());
        const Sample sample(gst_app_sink_try_pull_sample(GST_APP_SINK(sink.get()), poll));
        if (!sample) {
            if (gst_app_sink_is_eos(GST_APP_SINK(sink.get())))
                break;
            continue;
        }
        GstBuffer *buffer = gst_sample_get_buffer(sample.get());
        GstMapInfo map{};
        if (!buffer || !gst_buffer_map(buffer, &map, GST_MAP_READ))
            continue;
        const auto *samples = reinterpret_cast<const float *>(map.data);
        const std::size_t count = map.size / sizeof(float);
        const bool fits = pcm.samples.size() + count <= maxSamples;
        // a float file may hold what no sound card can play
        if (fits)
            std::transform(samples, samples + count, std::back_inserter(pcm.samples),
                           [](float value) { return std::isfinite(value) ? value : 0.0f; });
        gst_buffer_unmap(buffer, &map);
        if (!fits)
            return failed(soundTexts::tooLong(limits.maxSeconds));
    }
    if (const QString refusal = bound.refusal(); !refusal.isEmpty())
        return failed(refusal);
    if (const QString problem = busError(bus.get()); !problem.isEmpty())
        return failed(problem);
    if (pcm.frames() == 0)
        return failed(soundTexts::notASound());
    intoFullScale(pcm);
    return {std::move(pcm), {}};
}

} // namespace

DecodedSound decodeSound(FileHandle file, const SoundFormat &format, const SoundLimits &limits,
                         std::stop_token stop)
{
    if (!file.isOpen()) {
        if (file.error() == OpenError::NotARegularFile)
            return failed(soundTexts::notASound());
        return failed(soundTexts::unreadable(file));
    }
    const FileBytes read = readWhole(file, limits.maxFileBytes);
    if (!read.problem.isEmpty())
        return failed(read.problem);
    return decodeBytes(read.bytes, format, limits, stop);
}

DecodedSound decodeSound(const QString &path, const SoundFormat &format, const SoundLimits &limits,
                         std::stop_token stop)
{
    return decodeSound(openRegularFile(path), format, limits, std::move(stop));
}

DecodedSound decodeForPlaying(FileHandle file, std::stop_token stop)
{
    DecodedSound decoded = decodeSound(std::move(file), {}, {}, std::move(stop));
    if (!decoded.pcm)
        return decoded;
    // a sound the library cannot measure is not one a child should hear at an unknown level
    std::optional<Pcm> played = asPlayed(*decoded.pcm);
    if (!played)
        return failed(soundTexts::notASound());
    return {std::move(played), {}};
}
