// SPDX-License-Identifier: GPL-3.0-or-later
// Sound files as parents bring them, told by their content; and files that must not decode.
#include "sound/loudness.h"
#include "sound/sound_decoder.h"
#include "sound/sound_decoding.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <QtConcurrentRun>

#include <cmath>

namespace {

// A 440 Hz tone of the given length, written by ffmpeg with the given output options.
QString makeTone(const QString &file, double seconds, const QStringList &encoding)
{
    QProcess ffmpeg;
    QStringList arguments{
        QStringLiteral("-v"),  QStringLiteral("error"),
        QStringLiteral("-f"),  QStringLiteral("lavfi"),
        QStringLiteral("-i"),  QStringLiteral("sine=frequency=440:duration=%1").arg(seconds),
        QStringLiteral("-ar"), QStringLiteral("44100")};
    arguments << encoding << QStringLiteral("-y") << file;
    ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
    if (!ffmpeg.waitForFinished(60'000) || ffmpeg.exitCode() != 0)
        return QString::fromLocal8Bit(ffmpeg.readAllStandardError()) + ffmpeg.errorString();
    return {};
}

double rms(const Pcm &pcm)
{
    double sum = 0;
    for (const float sample : pcm.samples)
        sum += double(sample) * sample;
    return pcm.samples.empty() ? 0 : std::sqrt(sum / pcm.samples.size());
}

// upward zero crossings a second between the first and the last: the tone's frequency, whatever
// rate it was decoded at, and whatever silence an encoder padded it with
double frequency(const Pcm &pcm)
{
    // with a margin, so that a lossy codec's noise about zero makes no crossings of its own
    int crossings = 0;
    std::size_t first = 0;
    std::size_t last = 0;
    bool below = false;
    for (std::size_t i = 0; i < pcm.samples.size(); ++i) {
        if (pcm.samples[i] < -0.02f) {
            below = true;
        } else if (below && pcm.samples[i] > 0.02f) {
            below = false;
            if (crossings++ == 0)
                first = i;
            last = i;
        }
    }
    return last > first ? (crossings - 1) * double(pcm.sampleRate) / double(last - first) : 0;
}

} // namespace

class TestSoundDecoder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void formats_data();
    void formats();
    void refused_data();
    void refused();
    void decodesOffTheGuiThread();
    void stopsWhenAsked();
    void safeLevel_data();
    void safeLevel();

private:
    QString path(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

void TestSoundDecoder::initTestCase()
{
    QVERIFY(dir.isValid());
}

void TestSoundDecoder::formats_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("encoding");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<double>("level"); // the RMS expected: ffmpeg's tone has an amplitude of 1/8
    const double toneRms = 0.125 / std::sqrt(2.0);
    const auto options = [](const char *line) {
        return QString::fromLatin1(line).split(u' ');
    };
    QTest::newRow("wav") << "a.wav" << options("-c:a pcm_s16le") << 1.0 << toneRms;
    QTest::newRow("ogg vorbis") << "a.ogg" << options("-c:a libvorbis") << 1.0 << toneRms;
    QTest::newRow("opus") << "a.opus" << options("-ar 48000 -c:a libopus") << 1.0 << toneRms;
    QTest::newRow("mp3") << "a.mp3" << options("-c:a libmp3lame") << 1.0 << toneRms;
    QTest::newRow("m4a, a phone's voice memo")
        << "a.m4a" << options("-c:a aac -f ipod") << 1.0 << toneRms;
    // GStreamer's downmix keeps the power of the two channels: 3 dB down
    QTest::newRow("stereo wav, downmixed")
        << "s.wav" << options("-ac 2 -c:a pcm_s16le") << 1.0 << toneRms / std::sqrt(2.0);
    // the content counts, not the name
    QTest::newRow("mp3 named .wav")
        << "b.wav" << options("-c:a libmp3lame -f mp3") << 1.0 << toneRms;
    QTest::newRow("m4a named .ogg") << "b.ogg" << options("-c:a aac -f ipod") << 1.0 << toneRms;
    QTest::newRow("29 s, within the bound")
        << "long.ogg" << options("-c:a libvorbis") << 29.0 << toneRms;
}

void TestSoundDecoder::formats()
{
    QFETCH(QString, name);
    QFETCH(QStringList, encoding);
    QFETCH(double, seconds);
    QFETCH(double, level);
    const QString made = makeTone(path(name), seconds, encoding);
    QVERIFY2(made.isEmpty(), qPrintable(made));

    const DecodedSound decoded = decodeSound(path(name));
    QVERIFY2(decoded.pcm, qPrintable(decoded.problem));
    QVERIFY(decoded.problem.isEmpty());
    QCOMPARE(decoded.pcm->sampleRate, 48'000);
    QCOMPARE(decoded.pcm->channels, 1);
    // encoders pad a little at either end
    QVERIFY2(std::abs(decoded.pcm->seconds() - seconds) < 0.1,
             qPrintable(QString::number(decoded.pcm->seconds())));
    QVERIFY2(std::abs(rms(*decoded.pcm) - level) < 0.01,
             qPrintable(QString::number(rms(*decoded.pcm))));
    QVERIFY2(std::abs(frequency(*decoded.pcm) - 440) < 5,
             qPrintable(QString::number(frequency(*decoded.pcm))));
}

void TestSoundDecoder::refused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // written as is, unless a tone is made
    QTest::addColumn<double>("toneSeconds");
    QTest::addColumn<QString>("problem");
    QTest::newRow("empty") << "empty.ogg" << QByteArray() << 0.0 << "datoteka je prazna";
    QTest::newRow("text") << "text.mp3" << QByteArray("Č je čebela\n").repeated(100) << 0.0
                          << "ni zvok";
    QTest::newRow("a picture") << "pic.wav" << QByteArray("\xff\xd8\xff\xe0").repeated(300) << 0.0
                               << "ni zvok";
    QTest::newRow("a folder") << "folder.ogg/" << QByteArray() << 0.0 << "ni zvok";
    QTest::newRow("missing") << "none.ogg" << QByteArray() << -1.0 << "ni mogoče prebrati";
    QTest::newRow("a PNG") << "pic.ogg" << QByteArray() << -2.0 << "ni zvok";
    QTest::newRow("too long") << "long.ogg" << QByteArray() << 31.0 << "daljši od 30 s";
}

void TestSoundDecoder::refused()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(double, toneSeconds);
    QFETCH(QString, problem);
    if (name.endsWith(u'/')) {
        QVERIFY(QDir().mkpath(path(name)));
    } else if (toneSeconds > 0) {
        const QString made = makeTone(path(name), toneSeconds,
                                      {QStringLiteral("-c:a"), QStringLiteral("libvorbis")});
        QVERIFY2(made.isEmpty(), qPrintable(made));
    } else if (toneSeconds == -2) {
        QImage picture(64, 64, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(path(name), "PNG"));
    } else if (toneSeconds == 0) {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const DecodedSound decoded = decodeSound(path(name));
    QVERIFY(!decoded.pcm);
    QVERIFY2(decoded.problem.contains(problem), qPrintable(decoded.problem));
}

void TestSoundDecoder::decodesOffTheGuiThread()
{
    const QString made = makeTone(path(QStringLiteral("t.ogg")), 1.0,
                                  {QStringLiteral("-c:a"), QStringLiteral("libvorbis")});
    QVERIFY2(made.isEmpty(), qPrintable(made));
    // two at once, as the key's decoder and the one ahead of keys do
    auto first = QtConcurrent::run([&] { return decodeSound(path(QStringLiteral("t.ogg"))); });
    auto second = QtConcurrent::run([&] { return decodeSound(path(QStringLiteral("t.ogg"))); });
    for (auto *future : {&first, &second}) {
        const DecodedSound decoded = future->result();
        QVERIFY2(decoded.pcm, qPrintable(decoded.problem));
        QVERIFY(std::abs(decoded.pcm->seconds() - 1.0) < 0.1);
    }
}

void TestSoundDecoder::stopsWhenAsked()
{
    const QString made = makeTone(path(QStringLiteral("stop.ogg")), 20.0,
                                  {QStringLiteral("-c:a"), QStringLiteral("libvorbis")});
    QVERIFY2(made.isEmpty(), qPrintable(made));
    // a program that ends: the decode gives up at once rather than keep the process
    std::stop_source stop;
    stop.request_stop();
    SoundLimits limits;
    limits.stop = stop.get_token();
    const DecodedSound decoded = decodeSound(path(QStringLiteral("stop.ogg")), {}, limits);
    QVERIFY(!decoded.pcm);
    QVERIFY2(decoded.problem.contains(QStringLiteral("ustavljeno")), qPrintable(decoded.problem));
}

void TestSoundDecoder::safeLevel_data()
{
    // ffmpeg's tone is at -21 dBFS RMS, about -18 LUFS: already louder than the tool's -23
    QTest::addColumn<QString>("volume");
    QTest::addColumn<bool>("lowered");
    QTest::newRow("a shout") << "volume=15dB" << true;
    QTest::newRow("clipped") << "volume=30dB" << true;
    QTest::newRow("a little loud") << "volume=0dB" << true;
    QTest::newRow("quiet") << "volume=-15dB" << false;
    QTest::newRow("a whisper") << "volume=-30dB" << false;
}

void TestSoundDecoder::safeLevel()
{
    QFETCH(QString, volume);
    QFETCH(bool, lowered);
    const QString file = path(QStringLiteral("level.wav"));
    const QString made = makeTone(
        file, 1.0,
        {QStringLiteral("-af"), volume, QStringLiteral("-c:a"), QStringLiteral("pcm_f32le")});
    QVERIFY2(made.isEmpty(), qPrintable(made));
    const DecodedSound plain = decodeSound(file);
    QVERIFY(plain.pcm);
    const CachedSound played = decodeSafely(openRegularFile(file));
    QVERIFY2(played.pcm, qPrintable(played.problem));
    const std::optional<Loudness> before = measureLoudness(*plain.pcm);
    const std::optional<Loudness> after = measureLoudness(*played.pcm);
    QVERIFY(before && after);
    const QByteArray levels = QStringLiteral("%1 LUFS %2 dBTP, played at %3 LUFS %4 dBTP")
                                  .arg(before->integratedLufs)
                                  .arg(before->truePeakDbtp)
                                  .arg(after->integratedLufs)
                                  .arg(after->truePeakDbtp)
                                  .toUtf8();
    // never louder than the tool makes its sounds, nor over its ceiling
    QVERIFY2(after->integratedLufs <= -23.0 + 0.1, levels.constData());
    QVERIFY2(after->truePeakDbtp <= -1.0 + 0.1, levels.constData());
    if (lowered) {
        QVERIFY2(after->integratedLufs < before->integratedLufs - 0.5, levels.constData());
        // a loud sound is brought down to the target, not to silence
        QVERIFY2(after->integratedLufs > -23.0 - 1.0 || after->truePeakDbtp > -1.0 - 0.5,
                 levels.constData());
    } else {
        QVERIFY2(played.pcm->samples == plain.pcm->samples, levels.constData());
    }
}

QTEST_GUILESS_MAIN(TestSoundDecoder)
#include "tst_sound_decoder.moc"
