// SPDX-License-Identifier: GPL-3.0-or-later
#include "voice_recorder.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QAudioSource>
#include <QBuffer>
#include <QEventLoop>
#include <QMediaDevices>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int recordingRate = 48'000;
constexpr double windowSeconds = 0.01;
// what a device may take beyond the sound's own length before the tool gives up on it
constexpr int graceMilliseconds = 3'000;

// one channel of floats from whatever the device gives
std::vector<float> monoFloats(const QByteArray &bytes, const QAudioFormat &format)
{
    // Each frame becomes the mean of its channels, which keeps the result within the range of the
    // samples.
    const int channels = std::max(1, format.channelCount());
    const int bytesPerSample = format.bytesPerSample();
    // An unknown sample format has a size of 0, which would divide by zero below.
    if (bytesPerSample <= 0)
        return {};
    // Whole frames only: the division drops an incomplete one at the end.
    const qsizetype frames = bytes.size() / (bytesPerSample * channels);
    std::vector<float> mono(std::size_t(frames), 0.0f);
    const char *data = bytes.constData();
    for (qsizetype frame = 0; frame < frames; ++frame) {
        float sum = 0.0f;
        for (int channel = 0; channel < channels; ++channel) {
            // Samples are interleaved: in 16-bit stereo, channel 1 of frame 3 starts at byte (3 *
            // 2 + 1) * 2 = 14.
            const char *sample = data + (frame * channels + channel) * bytesPerSample;
            sum += format.normalizedSampleValue(sample);
        }
        mono[std::size_t(frame)] = sum / float(channels);
    }
    return mono;
}

QAudioFormat floatFormat(int rate)
{
    QAudioFormat format;
    format.setSampleRate(rate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Float);
    return format;
}

} // namespace

// The level is compared as a mean square, hence the division by 10 and not 20: -40 dBFS is 0.0001,
// an RMS of 0.01, and no square root is needed per window. At 48 kHz the default rule gives
// windows of 480 frames, 38400 quiet frames to end and 192000 at the longest. A window has at
// least one frame, so the mean never divides by zero.
SpeechEnd::SpeechEnd(int sampleRate, Rule rule)
    : windowFrames(std::max<std::size_t>(1, std::size_t(windowSeconds * sampleRate))),
      voiceMeanSquare(std::pow(10.0, rule.voiceDbfs / 10.0)),
      quietFramesToEnd(std::size_t(rule.quietSeconds * sampleRate)),
      longestFrames(std::size_t(rule.longestSeconds * sampleRate))
{}

// Sums and counts carry over between calls, so the size of the chunks a device sends does not
// change where the word ends. Once over, further samples are ignored.
bool SpeechEnd::feed(std::span<const float> samples)
{
    for (const float sample : samples) {
        if (over)
            break;
        windowSum += double(sample) * double(sample);
        ++frames;
        if (++windowFilled == windowFrames) {
            const bool voice = windowSum / double(windowFrames) >= voiceMeanSquare;
            voiceHeard = voiceHeard || voice;
            // One loud window starts the quiet count again, so a short pause inside a word does
            // not end it.
            quietFrames = voice ? 0 : quietFrames + windowFrames;
            windowSum = 0.0;
            windowFilled = 0;
            // Quiet before the first voice is counted but cannot end the recording, and the first
            // loud window sets it back to zero.
            if (voiceHeard && quietFrames >= quietFramesToEnd)
                over = true;
        }
        // Tested at each sample, not only at a full window, so the limit holds to the frame.
        if (frames >= longestFrames)
            over = true;
    }
    return over;
}

Recording recordVoice(const SpeechEnd::Rule &rule)
{
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull())
        return {{}, false, QStringLiteral("no-microphone")};
    QAudioFormat format = floatFormat(recordingRate);
    // The preferred format may have another rate, channel count or sample type. monoFloats evens
    // out the last two, and everything after this takes the rate from format.
    if (!device.isFormatSupported(format))
        format = device.preferredFormat();

    Recording recording{{format.sampleRate(), 1, {}}, false, {}};
    SpeechEnd end(format.sampleRate(), rule);
    QAudioSource source(device, format);
    QIODevice *input = source.start();
    if (!input)
        return {{}, false, QStringLiteral("microphone-failed")};
    QEventLoop loop;
    // The whole chunk is kept even if the word ends inside it, so the recording can run a little
    // past the end feed found.
    QObject::connect(input, &QIODevice::readyRead, &loop, [&] {
        const std::vector<float> samples = monoFloats(input->readAll(), format);
        recording.pcm.samples.insert(recording.pcm.samples.end(), samples.begin(), samples.end());
        if (end.feed(samples))
            loop.quit();
    });
    QObject::connect(&source, &QAudioSource::stateChanged, &loop, [&](QAudio::State state) {
        if (state == QAudio::StoppedState && source.error() != QAudio::NoError) {
            recording.problem = QStringLiteral("microphone-failed");
            loop.quit();
        }
    });
    // a microphone that sends nothing does not hold the parent for ever
    QTimer::singleShot(int(rule.longestSeconds * 1000) + graceMilliseconds, &loop,
                       [&] { loop.quit(); });
    loop.exec();
    source.stop();
    recording.heardVoice = end.heardVoice();
    // A failure reported earlier keeps its own word; this one is for a microphone that started but
    // delivered nothing.
    if (recording.pcm.samples.empty() && recording.problem.isEmpty())
        recording.problem = QStringLiteral("microphone-silent");
    return recording;
}

QString playSound(const Pcm &pcm)
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return QStringLiteral("no-speaker");
    std::vector<float> mono(pcm.frames());
    for (std::size_t frame = 0; frame < mono.size(); ++frame) {
        float sum = 0.0f;
        for (int channel = 0; channel < pcm.channels; ++channel)
            sum += pcm.samples[frame * std::size_t(pcm.channels) + std::size_t(channel)];
        mono[frame] = sum / float(pcm.channels);
    }
    // setData copies the samples. The buffer is declared before the sink and so outlives it, as
    // the sink reads from it while playing.
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char *>(mono.data()),
                   qsizetype(mono.size() * sizeof(float)));
    buffer.open(QIODevice::ReadOnly);
    QAudioSink sink(device, floatFormat(pcm.sampleRate));
    QString problem;
    QEventLoop loop;
    QObject::connect(&sink, &QAudioSink::stateChanged, &loop, [&](QAudio::State state) {
        // Idle means the sink has run out of data, which is how a finished sound shows itself.
        if (state == QAudio::IdleState) {
            loop.quit();
        } else if (state == QAudio::StoppedState) {
            if (sink.error() != QAudio::NoError)
                problem = QStringLiteral("speaker-failed");
            loop.quit();
        }
    });
    // A sound of 1.5 seconds is given 4500 ms at most, so a sink that never goes idle cannot block
    // the caller.
    QTimer::singleShot(int(pcm.seconds() * 1000) + graceMilliseconds, &loop, [&] { loop.quit(); });
    sink.start(&buffer);
    // Checked before exec, because a quit called while start was still running would not end a
    // loop that begins later.
    if (sink.error() != QAudio::NoError)
        return QStringLiteral("speaker-failed");
    loop.exec();
    sink.stop();
    return problem;
}
