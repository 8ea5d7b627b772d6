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

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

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

void appendLittleEndian(QByteArray &bytes, quint32 value, int size)
{
    for (int byte = 0; byte < size; ++byte)
        bytes.append(char((value >> (8 * byte)) & 0xff));
}

// A WAV file of the samples as they are, its header saying any rate and channels.
QByteArray wavFile(quint16 format, quint32 rate, quint16 channels, quint16 bits,
                   const QByteArray &data)
{
    QByteArray file("RIFF");
    appendLittleEndian(file, quint32(36 + data.size()), 4);
    file.append("WAVEfmt ");
    appendLittleEndian(file, 16, 4);
    appendLittleEndian(file, format, 2);
    appendLittleEndian(file, channels, 2);
    appendLittleEndian(file, rate, 4);
    appendLittleEndian(file, rate * channels * bits / 8, 4);
    appendLittleEndian(file, channels * bits / 8u, 2);
    appendLittleEndian(file, bits, 2);
    file.append("data");
    appendLittleEndian(file, quint32(data.size()), 4);
    return file + data;
}

// A 16-bit PCM WAV file of a 440 Hz tone at any rate and channels: the files a phone never
// writes but a hostile or broken one may.
QByteArray wav(quint32 rate, quint16 channels, std::size_t frames)
{
    QByteArray data;
    for (std::size_t frame = 0; frame < frames; ++frame)
        for (quint16 channel = 0; channel < channels; ++channel)
            appendLittleEndian(
                data, quint16(qint16(4000 * std::sin(2 * M_PI * 440 * double(frame) / rate))), 2);
    return wavFile(1, rate, channels, 16, data);
}

// A 32-bit float WAV file, 48 kHz mono, of the samples.
QByteArray floatWav(const std::vector<float> &samples)
{
    QByteArray data;
    for (const float sample : samples) {
        quint32 bits = 0;
        std::memcpy(&bits, &sample, sizeof bits);
        appendLittleEndian(data, bits, 4);
    }
    return wavFile(3, 48'000, 1, 32, data);
}

// the first frame at least this loud, in seconds from the start
double firstHeard(const Pcm &pcm, float level)
{
    for (std::size_t sample = 0; sample < pcm.samples.size(); ++sample)
        if (std::abs(pcm.samples[sample]) >= level)
            return double(sample / std::size_t(pcm.channels)) / pcm.sampleRate;
    return pcm.seconds();
}

// the last frame at least this loud, in seconds from the start
double lastHeard(const Pcm &pcm, float level)
{
    for (std::size_t sample = pcm.samples.size(); sample-- > 0;)
        if (std::abs(pcm.samples[sample]) >= level)
            return double(sample / std::size_t(pcm.channels)) / pcm.sampleRate;
    return 0;
}

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60'000) || process.exitCode() != 0)
        return program + QStringLiteral(": ") +
               QString::fromLocal8Bit(process.readAllStandardError()) + process.errorString();
    return {};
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
    void boundedByItsStream_data();
    void boundedByItsStream();
    void rawMemoPlaysLikeAMadeOne();
    void floatSamplesNoCardCanPlay();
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
    // decodebin knows a playlist but has no plug-in for it: GStreamer's English stays out
    QTest::newRow("a playlist") << "list.mp3"
                                << QByteArray("#EXTM3U\n#EXTINF:1,a\nhttp://example.com/a.mp3\n")
                                << 0.0 << "ni zvok v obliki, ki jo sistem pozna";
    QTest::newRow("missing") << "none.ogg" << QByteArray() << -1.0 << "datoteka ne obstaja";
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

// The stream's rate and channels, judged from its caps before a sample is converted: a 4 KB
// file at 1 Hz, resampled to 48 kHz, would be 760 MB. The bounds themselves are sounds.
void TestSoundDecoder::boundedByItsStream_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("problem"); // empty: decoded
    const QString rate =
        QStringLiteral("frekvenca vzorčenja zvoka je %1 Hz, zunaj meja od 8 do 192 kHz");
    QTest::newRow("1 Hz, 4 KB") << wav(1, 1, 2000) << rate.arg(1);
    QTest::newRow("4 Hz") << wav(4, 1, 2000) << rate.arg(4);
    QTest::newRow("7999 Hz") << wav(7999, 1, 2000) << rate.arg(7999);
    QTest::newRow("8000 Hz") << wav(8000, 1, 2000) << QString();
    QTest::newRow("192000 Hz") << wav(192'000, 1, 20'000) << QString();
    QTest::newRow("192001 Hz") << wav(192'001, 1, 20'000) << rate.arg(192'001);
    QTest::newRow("8 channels") << wav(48'000, 8, 4800) << QString();
    QTest::newRow("9 channels") << wav(48'000, 9, 4800)
                                << QStringLiteral("število kanalov zvoka je 9, več od 8");
    // the length before the resampler: 31 s at 8 kHz is refused before it is made 48 kHz
    QTest::newRow("31 s at 8 kHz")
        << wav(8000, 1, 31 * 8000) << QStringLiteral("zvok je daljši od 30 s");
}

void TestSoundDecoder::boundedByItsStream()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, problem);
    QFile file(path(QStringLiteral("bound.wav")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
    file.close();
    for (const DecodedSound &decoded :
         {decodeSound(file.fileName()), decodeForPlaying(openRegularFile(file.fileName()))}) {
        if (problem.isEmpty()) {
            QVERIFY2(decoded.pcm, qPrintable(decoded.problem));
            QCOMPARE(decoded.pcm->sampleRate, 48'000);
        } else {
            QVERIFY(!decoded.pcm);
            QCOMPARE(decoded.problem, problem);
        }
    }
}

// A voice memo as a phone records it: a second of silence before the word, and 17 dB quieter
// than the folder tool makes its sounds. Played, it starts at once and at the tool's loudness.
void TestSoundDecoder::rawMemoPlaysLikeAMadeOne()
{
    const QString speech = path(QStringLiteral("speech.wav"));
    QString failed = run(QStringLiteral("espeak-ng"),
                         {QStringLiteral("-v"), QStringLiteral("sl"), QStringLiteral("-w"), speech,
                          QStringLiteral("če, čebela")});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    const DecodedSound spoken = decodeSound(speech);
    QVERIFY2(spoken.pcm, qPrintable(spoken.problem));
    const std::optional<Loudness> spokenLoudness = measureLoudness(*spoken.pcm);
    QVERIFY(spokenLoudness && !spokenLoudness->silent());

    const QString memo = path(QStringLiteral("memo.m4a"));
    const double toMemo = -40.0 - spokenLoudness->integratedLufs;
    failed =
        run(QStringLiteral("ffmpeg"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), speech,
             QStringLiteral("-af"), QStringLiteral("adelay=1000:all=1,volume=%1dB").arg(toMemo),
             QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-f"),
             QStringLiteral("ipod"), QStringLiteral("-y"), memo});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));

    // -50 dBFS: far under the voice's first syllable, far over the encoder's silence
    const float heard = float(std::pow(10.0, -50.0 / 20.0));
    const DecodedSound raw = decodeSound(memo);
    QVERIFY2(raw.pcm, qPrintable(raw.problem));
    const std::optional<Loudness> rawLoudness = measureLoudness(*raw.pcm);
    QVERIFY(rawLoudness);
    QVERIFY2(std::abs(rawLoudness->integratedLufs + 40.0) < 1.0,
             qPrintable(QString::number(rawLoudness->integratedLufs)));
    QVERIFY2(firstHeard(*raw.pcm, heard) > 0.95,
             qPrintable(QString::number(firstHeard(*raw.pcm, heard))));

    const DecodedSound played = decodeForPlaying(openRegularFile(memo));
    QVERIFY2(played.pcm, qPrintable(played.problem));
    const std::optional<Loudness> playedLoudness = measureLoudness(*played.pcm);
    QVERIFY(playedLoudness);
    QVERIFY2(std::abs(playedLoudness->integratedLufs + 23.0) < 1.0,
             qPrintable(QString::number(playedLoudness->integratedLufs)));
    QVERIFY2(playedLoudness->truePeakDbtp <= -1.0 + 0.05,
             qPrintable(QString::number(playedLoudness->truePeakDbtp)));
    QVERIFY2(firstHeard(*played.pcm, heard) < 0.010,
             qPrintable(QString::number(firstHeard(*played.pcm, heard))));
    // the word is all there, to its quietest end: only silence went
    const float rawQuiet = heard * float(std::pow(10.0, -17.0 / 20.0));
    const double word = lastHeard(*raw.pcm, rawQuiet) - firstHeard(*raw.pcm, rawQuiet);
    QVERIFY2(played.pcm->seconds() >= word && played.pcm->seconds() < raw.pcm->seconds() - 0.95,
             qPrintable(QStringLiteral("%1 s of %2 s, the word %3 s")
                            .arg(played.pcm->seconds())
                            .arg(raw.pcm->seconds())
                            .arg(word)));
}

// A float file may hold what no sound card can play, nor any loudness meter measure: samples
// that are no number are silence, and a sound past full scale is scaled into it, its shape kept
// (a card would clip it), before the level it is played at is measured.
void TestSoundDecoder::floatSamplesNoCardCanPlay()
{
    const auto tone = [](double amplitude) {
        std::vector<float> samples;
        for (int frame = 0; frame < 24'000; ++frame)
            samples.push_back(float(amplitude * std::sin(2 * M_PI * 440 * frame / 48'000.0)));
        return samples;
    };
    std::vector<float> notNumbers = tone(0.1);
    for (std::size_t at = 100; at < notNumbers.size(); at += 997)
        notNumbers[at] = std::numeric_limits<float>::quiet_NaN();
    notNumbers[5000] = std::numeric_limits<float>::infinity();
    notNumbers[6000] = -std::numeric_limits<float>::infinity();
    // 20 ms so far past full scale that its squares overflow the meter
    std::vector<float> burst(960, 2e19f);
    for (std::size_t at = 0; at < burst.size(); at += 2)
        burst[at] = -2e19f;
    struct Case
    {
        QString name;
        std::vector<float> samples;
        double seconds;
        bool aTone; // which must keep its shape, not be clipped to a square
    };
    for (const Case &sound : {Case{QStringLiteral("nan.wav"), notNumbers, 0.5, false},
                              Case{QStringLiteral("loud.wav"), tone(1e6), 0.5, true},
                              Case{QStringLiteral("burst.wav"), burst, 0.02, false}}) {
        QFile file(path(sound.name));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray content = floatWav(sound.samples);
        QCOMPARE(file.write(content), content.size());
        file.close();
        const QByteArray name = sound.name.toUtf8();
        for (const DecodedSound &decoded :
             {decodeSound(file.fileName()), decodeForPlaying(openRegularFile(file.fileName()))}) {
            QVERIFY2(decoded.pcm, qPrintable(decoded.problem));
            const std::vector<float> &samples = decoded.pcm->samples;
            QVERIFY2(std::abs(decoded.pcm->seconds() - sound.seconds) < 0.01, name);
            QVERIFY2(std::all_of(samples.begin(), samples.end(),
                                 [](float sample) {
                                     return std::isfinite(sample) && std::abs(sample) <= 1.0f;
                                 }),
                     name);
            // clipped, a tone a million times full scale would be nearly all at full scale
            const auto nearFullScale = std::count_if(samples.begin(), samples.end(),
                                                     [](float s) { return std::abs(s) >= 0.99f; });
            if (sound.aTone)
                QVERIFY2(nearFullScale < std::ptrdiff_t(samples.size() / 10), name);
        }
    }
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
    const DecodedSound decoded =
        decodeSound(path(QStringLiteral("stop.ogg")), {}, {}, stop.get_token());
    QVERIFY(!decoded.pcm);
    QVERIFY2(decoded.problem.contains(QStringLiteral("ustavljeno")), qPrintable(decoded.problem));
}

void TestSoundDecoder::safeLevel_data()
{
    // ffmpeg's tone is at -21 dBFS RMS, about -18 LUFS: louder than the tool's -23
    QTest::addColumn<QString>("volume");
    QTest::addColumn<bool>("raisedByTheMost"); // else played at the target
    QTest::newRow("a shout") << "volume=15dB" << false;
    QTest::newRow("clipped") << "volume=30dB" << false;
    QTest::newRow("a little loud") << "volume=0dB" << false;
    QTest::newRow("quiet: raised") << "volume=-15dB" << false;
    QTest::newRow("a whisper: raised by 20 dB") << "volume=-30dB" << true;
}

void TestSoundDecoder::safeLevel()
{
    QFETCH(QString, volume);
    QFETCH(bool, raisedByTheMost);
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
    const double expected = raisedByTheMost ? before->integratedLufs + 20.0 : -23.0;
    QVERIFY2(std::abs(after->integratedLufs - expected) < 0.5, levels.constData());
    if (raisedByTheMost)
        QVERIFY2(expected < -23.0 - 1.0, levels.constData());
}

QTEST_GUILESS_MAIN(TestSoundDecoder)
#include "tst_sound_decoder.moc"
