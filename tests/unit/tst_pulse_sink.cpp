// SPDX-License-Identifier: GPL-3.0-or-later
// The sound output: how a cut replaces what a stream holds (a table, without a server), and the
// sink on a private PulseAudio that is missing, comes, is killed while a sound plays and comes
// back, with sounds cut from the test's thread all along: the status told once a change, and no
// crash or hang (and, in the ThreadSanitizer build, no race).
#include "sound/pulse_sink.h"
#include "sound/stream_mirror.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

namespace {

std::vector<float> ramp(std::size_t count, float from)
{
    std::vector<float> samples;
    for (std::size_t i = 0; i < count; ++i)
        samples.push_back(from + float(i));
    return samples;
}

std::shared_ptr<const Pcm> tone(double seconds)
{
    auto pcm = std::make_shared<Pcm>();
    pcm->sampleRate = PulseSink::sampleRate;
    pcm->channels = 1;
    for (int i = 0; i < int(seconds * PulseSink::sampleRate); ++i)
        pcm->samples.push_back(float(0.3 * std::sin(2 * 3.14159265 * 440 * i / 48000.0)));
    return pcm;
}

// what the sink told, from its own thread
class Told
{
public:
    void add(bool heard)
    {
        const std::lock_guard locked(lock);
        changes.push_back(heard);
    }
    std::vector<bool> all()
    {
        const std::lock_guard locked(lock);
        return changes;
    }

private:
    std::mutex lock;
    std::vector<bool> changes;
};

// tries the server again, as a key does, and tells whether the sink has told that much
bool openedTo(PulseSink &sink, Told &told, const std::vector<bool> &expected)
{
    sink.open();
    return told.all() == expected;
}

} // namespace

class TestPulseSink : public QObject
{
    Q_OBJECT

private slots:
    void cutPlan_data();
    void cutPlan();
    void serverComesGoesAndComesBack();

private:
    bool startServer();

    QTemporaryDir dir;
    std::unique_ptr<QProcess> server;
};

void TestPulseSink::cutPlan_data()
{
    QTest::addColumn<int>("held");      // samples written, from 100 on
    QTest::addColumn<int>("unwritten"); // of the old sound, after them
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("fade");
    QTest::addColumn<int>("sound");
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("faded");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("used");
    // the fade, then the new sound over the rest of what was held
    QTest::newRow("mid-queue") << 50 << 0 << 10 << 4 << 100 << 10 << 4 << 40 << 36;
    // a sound shorter than what was held: silence over the rest
    QTest::newRow("short sound") << 50 << 0 << 10 << 4 << 6 << 10 << 4 << 40 << 6;
    // none: the fade and silence
    QTest::newRow("no sound") << 50 << 0 << 10 << 4 << 0 << 10 << 4 << 40 << 0;
    // past what was written: the fade runs over the old sound's unwritten rest
    QTest::newRow("past the queue") << 50 << 20 << 80 << 4 << 100 << 50 << 4 << 4 << 0;
    // where nothing would play, nothing is faded
    QTest::newRow("dry") << 50 << 0 << 80 << 4 << 100 << 50 << 0 << 0 << 0;
    // fewer samples than a fade would play: those are faded
    QTest::newRow("nearly dry") << 50 << 0 << 48 << 4 << 100 << 48 << 2 << 2 << 0;
    // a guess before what is kept starts at what is kept
    QTest::newRow("before the kept") << 50 << 0 << -5 << 4 << 100 << 0 << 4 << 50 << 46;
}

void TestPulseSink::cutPlan()
{
    QFETCH(int, held);
    QFETCH(int, unwritten);
    QFETCH(int, from);
    QFETCH(int, fade);
    QFETCH(int, sound);
    QFETCH(int, at);
    QFETCH(int, faded);
    QFETCH(int, length);
    QFETCH(int, used);
    StreamMirror stream(1000);
    stream.write(0, ramp(std::size_t(held), 100));
    const std::vector<float> rest = ramp(std::size_t(unwritten), 100 + float(held));
    const std::vector<float> next = ramp(std::size_t(sound), -1000);
    const Cut cut = planCut(stream, rest, from, std::size_t(fade), next);
    QCOMPARE(cut.at, at);
    QCOMPARE(int(cut.samples.size()), length);
    QCOMPARE(int(cut.soundUsed), used);
    // the fade: what would have played there, falling from nearly itself to nearly nothing
    for (int i = 0; i < faded; ++i) {
        const float wouldPlay = 100 + float(at + i);
        QVERIFY(cut.samples[std::size_t(i)] < wouldPlay);
        QVERIFY(cut.samples[std::size_t(i)] > 0);
        if (i > 0)
            QVERIFY(cut.samples[std::size_t(i)] / wouldPlay <
                    cut.samples[std::size_t(i - 1)] / (wouldPlay - 1));
    }
    for (int i = 0; i < used; ++i)
        QCOMPARE(cut.samples[std::size_t(faded + i)], next[std::size_t(i)]);
    for (int i = faded + used; i < length; ++i)
        QCOMPARE(cut.samples[std::size_t(i)], 0.0F);
    // written, the cut is what the stream holds from there
    stream.write(cut.at, cut.samples);
    QCOMPARE(stream.end(), cut.at + std::int64_t(cut.samples.size()));
}

bool TestPulseSink::startServer()
{
    server = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), dir.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), dir.filePath(QStringLiteral("rt")));
    server->setProcessEnvironment(environment);
    server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server->start(QStringLiteral("pulseaudio"),
                  {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                   QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                   QStringLiteral("--disable-shm=true"), QStringLiteral("--log-level=0"),
                   QStringLiteral("-L"),
                   QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1")
                       .arg(dir.filePath(QStringLiteral("native"))),
                   QStringLiteral("-L"),
                   QStringLiteral("module-null-sink sink_name=out rate=48000 channels=1")});
    return server->waitForStarted(5000);
}

void TestPulseSink::serverComesGoesAndComesBack()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty())
        QSKIP("no pulseaudio to play to");
    QVERIFY(dir.isValid());
    qputenv("PULSE_SERVER", "unix:" + dir.filePath(QStringLiteral("native")).toLocal8Bit());
    Told told;
    PulseSink sink;
    sink.setStatusChanged([&told](bool heard, const QString &) { told.add(heard); });
    const auto sound = tone(0.5);

    // no server yet: told once, however often it is tried
    sink.open();
    QTRY_COMPARE_WITH_TIMEOUT(told.all(), std::vector<bool>{false}, 5000);
    sink.play(sound);
    sink.open();
    sink.play(sound);

    // the server comes: heard at the next open
    QVERIFY(startServer());
    QTRY_VERIFY_WITH_TIMEOUT(openedTo(sink, told, {false, true}), 10000);
    // keys mashed while the server is killed, then again while it is gone
    for (int i = 0; i < 20; ++i) {
        sink.play(i % 5 == 4 ? nullptr : sound);
        QTest::qWait(10);
        if (i == 10)
            server->kill();
    }
    server->waitForFinished(5000);
    QTRY_COMPARE_WITH_TIMEOUT(told.all(), (std::vector<bool>{false, true, false}), 5000);
    for (int i = 0; i < 5; ++i) {
        sink.open();
        sink.play(sound);
    }
    // back again, after those failed tries
    QVERIFY(startServer());
    QTRY_VERIFY_WITH_TIMEOUT(openedTo(sink, told, {false, true, false, true}), 10000);
    for (int i = 0; i < 10; ++i) {
        sink.play(sound);
        QTest::qWait(15);
    }
    server->kill();
    server->waitForFinished(5000);
}

QTEST_GUILESS_MAIN(TestPulseSink)
#include "tst_pulse_sink.moc"
