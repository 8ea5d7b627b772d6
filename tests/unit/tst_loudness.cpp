// SPDX-License-Identifier: GPL-3.0-or-later
// Loudness, gain and trimming on sounds whose EBU R128 figures are known: a 1 kHz sine at
// -20 dBFS is -23 LUFS in one channel, -20 LUFS in two.
#include "sound/loudness.h"

#include <QTest>

#include <cmath>
#include <numbers>
#include <random>

Q_DECLARE_METATYPE(Pcm)

namespace {

constexpr double silence = -std::numeric_limits<double>::infinity();

// seconds of a sine of the amplitude in dBFS (its peak), the same in every channel
Pcm sine(int rate, int channels, double peakDbfs, double seconds, double hertz = 1000.0)
{
    Pcm pcm{rate, channels, {}};
    const auto frames = std::size_t(seconds * rate);
    const double amplitude = std::pow(10.0, peakDbfs / 20.0);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        const auto value =
            float(amplitude * std::sin(2.0 * std::numbers::pi * hertz * double(frame) / rate));
        pcm.samples.insert(pcm.samples.end(), std::size_t(channels), value);
    }
    return pcm;
}

Pcm quiet(int rate, int channels, double seconds, double noiseDbfs = silence)
{
    Pcm pcm{rate, channels, std::vector<float>(std::size_t(seconds * rate) * channels, 0.0f)};
    if (std::isfinite(noiseDbfs)) {
        std::mt19937 generator(17);
        std::normal_distribution<float> noise(0.0f, float(std::pow(10.0, noiseDbfs / 20.0)));
        for (float &sample : pcm.samples)
            sample = noise(generator);
    }
    return pcm;
}

Pcm joined(std::initializer_list<Pcm> parts)
{
    Pcm whole{parts.begin()->sampleRate, parts.begin()->channels, {}};
    for (const Pcm &part : parts)
        whole.samples.insert(whole.samples.end(), part.samples.begin(), part.samples.end());
    return whole;
}

// a quiet sine with one full-scale click in every second: quiet, yet peaking at full scale
Pcm clicks(int rate, double seconds)
{
    Pcm pcm = sine(rate, 1, -40.0, seconds);
    for (std::size_t frame = 0; frame < pcm.frames(); frame += std::size_t(rate))
        pcm.samples[frame] = 1.0f;
    return pcm;
}

} // namespace

class TestLoudness : public QObject
{
    Q_OBJECT

private slots:
    void measures_data()
    {
        QTest::addColumn<Pcm>("pcm");
        QTest::addColumn<double>("lufs");
        QTest::addColumn<double>("truePeak");
        QTest::addColumn<double>("tolerance");
        QTest::newRow("mono sine -20 dBFS") << sine(48000, 1, -20, 3) << -23.0 << -20.0 << 0.1;
        QTest::newRow("stereo sine -20 dBFS") << sine(48000, 2, -20, 3) << -20.0 << -20.0 << 0.1;
        QTest::newRow("espeak's rate") << sine(22050, 1, -20, 3) << -23.0 << -20.0 << 0.1;
        QTest::newRow("loud sine") << sine(44100, 1, -3, 3) << -6.0 << -3.0 << 0.1;
        // gating: the silence around the tone does not lower its loudness
        QTest::newRow("sine in silence")
            << joined({quiet(48000, 1, 2), sine(48000, 1, -20, 8), quiet(48000, 1, 2)}) << -23.0
            << -20.0 << 0.2;
        // shorter than one block: measured over a block, so a quarter of it is 6 dB lower
        QTest::newRow("100 ms sine") << sine(48000, 1, -20, 0.1) << -29.0 << -20.0 << 0.3;
        QTest::newRow("silence") << quiet(48000, 1, 2) << silence << silence << 0.0;
        QTest::newRow("no frames") << Pcm{48000, 1, {}} << silence << silence << 0.0;
    }
    void measures()
    {
        QFETCH(Pcm, pcm);
        QFETCH(double, lufs);
        QFETCH(double, truePeak);
        QFETCH(double, tolerance);
        const std::optional<Loudness> loudness = measureLoudness(pcm);
        QVERIFY(loudness);
        if (std::isinf(lufs)) {
            QVERIFY(loudness->silent());
            QCOMPARE(gainToTargetDb(*loudness), 0.0);
            return;
        }
        QVERIFY(!loudness->silent());
        QVERIFY2(std::abs(loudness->integratedLufs - lufs) <= tolerance,
                 qPrintable(QString::number(loudness->integratedLufs)));
        QVERIFY2(std::abs(loudness->truePeakDbtp - truePeak) <= 0.2,
                 qPrintable(QString::number(loudness->truePeakDbtp)));
    }

    void refusesWhatIsNoSound_data()
    {
        QTest::addColumn<Pcm>("pcm");
        QTest::newRow("no rate") << Pcm{0, 1, {0.5f, 0.5f}};
        QTest::newRow("no channels") << Pcm{48000, 0, {}};
        QTest::newRow("half a frame") << Pcm{48000, 2, {0.5f, 0.5f, 0.5f}};
    }
    void refusesWhatIsNoSound()
    {
        QFETCH(Pcm, pcm);
        QVERIFY(!measureLoudness(pcm));
        QVERIFY(!normalised(pcm));
    }

    // whatever comes in, what comes out is at the target, or under it where its peaks would
    // pass the ceiling
    void normalises_data()
    {
        QTest::addColumn<Pcm>("pcm");
        QTest::addColumn<bool>("peakBound");
        QTest::newRow("quiet") << sine(48000, 1, -45, 2) << false;
        QTest::newRow("loud") << sine(48000, 1, -1, 2) << false;
        QTest::newRow("stereo") << sine(44100, 2, -30, 2) << false;
        QTest::newRow("short") << sine(22050, 1, -35, 0.2) << false;
        QTest::newRow("clicks") << clicks(48000, 3) << true;
    }
    void normalises()
    {
        QFETCH(Pcm, pcm);
        QFETCH(bool, peakBound);
        const std::optional<Pcm> ready = normalised(pcm);
        QVERIFY(ready);
        const std::optional<Loudness> loudness = measureLoudness(*ready);
        QVERIFY(loudness);
        const LoudnessTarget target;
        QVERIFY2(loudness->truePeakDbtp <= target.truePeakCeilingDbtp + 0.05,
                 qPrintable(QString::number(loudness->truePeakDbtp)));
        if (peakBound) {
            QVERIFY(loudness->integratedLufs < target.integratedLufs - 1.0);
            QVERIFY(std::abs(loudness->truePeakDbtp - target.truePeakCeilingDbtp) < 0.1);
        } else {
            QVERIFY2(std::abs(loudness->integratedLufs - target.integratedLufs) < 0.1,
                     qPrintable(QString::number(loudness->integratedLufs)));
        }
    }

    // what the program plays a sound at: a loud one lowered, a quiet one raised, but by 20 dB
    // at most, and never over the ceiling
    void playingGain_data()
    {
        QTest::addColumn<Pcm>("pcm");
        QTest::addColumn<double>("gainDb");
        QTest::newRow("at the target") << sine(48000, 1, -20, 2) << 0.0;
        QTest::newRow("7 dB louder: lowered") << sine(48000, 1, -13, 2) << -7.0;
        QTest::newRow("peaks over the ceiling") << clicks(48000, 3) << -1.0;
        QTest::newRow("17 dB quieter: raised") << sine(48000, 1, -37, 2) << 17.0;
        QTest::newRow("40 dB quieter: raised by the most") << sine(48000, 1, -60, 2) << 20.0;
        // -1 dBTP is the ceiling: 3 dB of room, though 15 dB under the target
        QTest::newRow("quiet, but peaking near the ceiling")
            << joined({sine(48000, 1, -38, 2), sine(48000, 1, -4, 0.01)}) << 3.0;
    }
    void playingGain()
    {
        QFETCH(Pcm, pcm);
        QFETCH(double, gainDb);
        const std::optional<Loudness> loudness = measureLoudness(pcm);
        QVERIFY(loudness);
        QVERIFY2(std::abs(playingGainDb(*loudness) - gainDb) < 0.15,
                 qPrintable(QString::number(playingGainDb(*loudness))));
    }

    // the program's own trim: only digital silence goes, and the sound starts at once
    void trimsDigitalSilence_data()
    {
        QTest::addColumn<Pcm>("pcm");
        QTest::addColumn<double>("seconds"); // what is left
        const double margins = digitalSilence.keepBeforeSeconds + digitalSilence.keepAfterSeconds;
        QTest::newRow("zeros before and after")
            << joined({quiet(48000, 1, 1), sine(48000, 1, -40, 0.5), quiet(48000, 1, 0.3)})
            << 0.5 + margins;
        QTest::newRow("an encoder's dither under -60 dBFS")
            << joined({quiet(44100, 2, 0.05, -75), sine(44100, 2, -30, 0.4),
                       quiet(44100, 2, 0.2, -75)})
            << 0.4 + margins;
        // the folder tool's trim takes this away; the program keeps what it cannot tell from a
        // quiet voice
        QTest::newRow("a room's noise stays")
            << joined({quiet(48000, 1, 0.5, -50), sine(48000, 1, -20, 0.5)}) << 1.0;
        QTest::newRow("nothing to trim") << sine(48000, 1, -20, 1) << 1.0;
    }
    void trimsDigitalSilence()
    {
        QFETCH(Pcm, pcm);
        QFETCH(double, seconds);
        const std::optional<Pcm> played = asPlayed(pcm);
        QVERIFY(played);
        QVERIFY2(std::abs(played->seconds() - seconds) <= 0.002,
                 qPrintable(QString::number(played->seconds())));
    }

    // a quiet sound plays at the target, a loud one too, a whisper 20 dB louder than it was
    void playsAtTheTarget_data()
    {
        QTest::addColumn<Pcm>("pcm");
        QTest::addColumn<double>("lufs");
        QTest::newRow("a phone's memo, 17 dB under")
            << joined({quiet(48000, 1, 1), sine(48000, 1, -37, 1.5)}) << -23.0;
        QTest::newRow("a shout, 15 dB over") << sine(48000, 1, -5, 1.5) << -23.0;
        QTest::newRow("a whisper, 35 dB under") << sine(48000, 1, -55, 1.5) << -38.0;
    }
    void playsAtTheTarget()
    {
        QFETCH(Pcm, pcm);
        QFETCH(double, lufs);
        const std::optional<Pcm> played = asPlayed(pcm);
        QVERIFY(played);
        const std::optional<Loudness> loudness = measureLoudness(*played);
        QVERIFY(loudness);
        QVERIFY2(std::abs(loudness->integratedLufs - lufs) < 0.2,
                 qPrintable(QString::number(loudness->integratedLufs)));
        QVERIFY2(loudness->truePeakDbtp <= LoudnessTarget().truePeakCeilingDbtp + 0.05,
                 qPrintable(QString::number(loudness->truePeakDbtp)));
    }

    // silence still cuts what plays: it stays, and nothing is made up to measure
    void playsSilenceAsItIs()
    {
        const Pcm silent = quiet(48000, 1, 0.5);
        const std::optional<Pcm> played = asPlayed(silent);
        QVERIFY(played);
        QCOMPARE(played->samples, silent.samples);
        QVERIFY(!asPlayed(Pcm{48000, 2, {0.5f, 0.5f, 0.5f}}));
    }

    void trims_data()
    {
        QTest::addColumn<Pcm>("pcm");
        QTest::addColumn<double>("seconds"); // what is left
        const SilenceRule rule;
        const double margins = rule.keepBeforeSeconds + rule.keepAfterSeconds;
        QTest::newRow("silence before and after")
            << joined({quiet(48000, 1, 3), sine(48000, 1, -20, 1), quiet(48000, 1, 2)})
            << 1.0 + margins;
        QTest::newRow("room noise around a word")
            << joined({quiet(44100, 2, 2, -65), sine(44100, 2, -12, 0.8), quiet(44100, 2, 1, -65)})
            << 0.8 + margins;
        // a humming room over the fixed floor, yet far under a loud voice
        QTest::newRow("loud voice in a humming room")
            << joined({quiet(48000, 1, 1, -45), sine(48000, 1, 0, 0.5), quiet(48000, 1, 1, -45)})
            << 0.5 + margins;
        QTest::newRow("nothing to trim") << sine(48000, 1, -20, 1) << 1.0;
        QTest::newRow("only silence") << quiet(48000, 1, 2) << 0.0;
    }
    void trims()
    {
        QFETCH(Pcm, pcm);
        QFETCH(double, seconds);
        const Pcm trimmed = trimSilence(pcm);
        QCOMPARE(trimmed.sampleRate, pcm.sampleRate);
        QCOMPARE(trimmed.channels, pcm.channels);
        QVERIFY2(std::abs(trimmed.seconds() - seconds) <= 0.02,
                 qPrintable(QString::number(trimmed.seconds())));
    }
};

QTEST_APPLESS_MAIN(TestLoudness)
#include "tst_loudness.moc"
