// SPDX-License-Identifier: GPL-3.0-or-later
// When posnemi stops recording: after the word and its silence, or at 4 s, fed as a microphone
// feeds it, in blocks of any size.
#include "slike/voice_recorder.h"

#include <QTest>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr int rate = 48000;

// a stretch of the recording: seconds of a 300 Hz tone at that peak level, or of silence
struct Stretch
{
    double seconds;
    double peakDbfs; // -infinity for digital silence
};

std::vector<float> recording(const std::vector<Stretch> &stretches)
{
    std::vector<float> samples;
    for (const Stretch &stretch : stretches) {
        const double amplitude =
            std::isinf(stretch.peakDbfs) ? 0.0 : std::pow(10.0, stretch.peakDbfs / 20.0);
        for (int i = 0; i < int(stretch.seconds * rate); ++i)
            samples.push_back(
                float(amplitude * std::sin(2.0 * std::numbers::pi * 300.0 * i / rate)));
    }
    return samples;
}

} // namespace

class TestSpeechEnd : public QObject
{
    Q_OBJECT

private slots:
    void ends_data()
    {
        const double quiet = -std::numeric_limits<double>::infinity();
        QTest::addColumn<QList<double>>("parts"); // seconds, level, seconds, level ...
        QTest::addColumn<int>("block");
        QTest::addColumn<double>("endsAt"); // seconds into the recording; -1: not over
        QTest::addColumn<bool>("voice");
        const auto row = [](const char *name, std::initializer_list<double> parts, int block,
                            double endsAt, bool voice) {
            QTest::newRow(name) << QList<double>(parts) << block << endsAt << voice;
        };
        row("a word, then quiet: the quiet ends it", {1.0, -12, 3.0, quiet}, 480, 1.8, true);
        row("the same in a device's large blocks", {1.0, -12, 3.0, quiet}, 4096, 1.8, true);
        row("quiet first: the word is waited for", {1.5, quiet, 0.6, -12, 3.0, quiet}, 960, 2.9,
            true);
        row("a pause inside the word does not end it", {0.5, -12, 0.5, quiet, 0.5, -12, 2.0, quiet},
            480, 2.3, true);
        row("talking on: 4 s end it", {6.0, -12}, 480, 4.0, true);
        row("nobody speaks: 4 s end it", {6.0, quiet}, 480, 4.0, false);
        row("room noise is no voice", {6.0, -55}, 480, 4.0, false);
        row("a quiet voice is a voice", {0.8, -30, 3.0, quiet}, 480, 1.6, true);
        row("not over while the word goes on", {1.0, -12}, 480, -1, true);
    }
    void ends()
    {
        QFETCH(QList<double>, parts);
        QFETCH(int, block);
        QFETCH(double, endsAt);
        QFETCH(bool, voice);
        std::vector<Stretch> stretches;
        for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
            stretches.push_back({parts[i], parts[i + 1]});
        const std::vector<float> samples = recording(stretches);
        SpeechEnd end(rate, SpeechEnd::Rule{});
        std::size_t fed = 0;
        bool over = false;
        while (!over && fed < samples.size()) {
            const std::size_t count =
                std::min<std::size_t>(std::size_t(block), samples.size() - fed);
            over = end.feed(std::span<const float>(samples.data() + fed, count));
            fed += count;
        }
        QCOMPARE(end.heardVoice(), voice);
        if (endsAt < 0) {
            QVERIFY(!over);
            return;
        }
        QVERIFY(over);
        // it ends within the block that crossed the point, and a 10 ms window
        const double tolerance = double(block) / rate + 0.011;
        QVERIFY2(std::abs(double(fed) / rate - endsAt) <= tolerance,
                 qPrintable(QString::number(double(fed) / rate)));
    }
};

QTEST_APPLESS_MAIN(TestSpeechEnd)
#include "tst_speech_end.moc"
