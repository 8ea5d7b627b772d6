// SPDX-License-Identifier: GPL-3.0-or-later
// The key path of sounds without a sound server: typed text in, what goes to the sink and the
// lines told out. The sink is a recorder; the folder Zvoki holds small WAV files, each a tone of
// a length of its own, so that what plays tells which file it came from.
#include "sound/key_sound.h"
#include "texts/sound_texts.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

constexpr int rate = 48'000;

// the tones' lengths in frames: one for each file, far enough apart for any decode to keep
constexpr int framesOfA = 4'800;
constexpr int framesOfB = 9'600;
constexpr int framesOfC = 14'400;
constexpr int framesOfNew = 19'200;
// what the slow decode would give, were it ever played
constexpr int framesOfSlow = 24'000;

// A 16-bit mono WAV of a 440 Hz tone at half scale.
void writeTone(const QString &path, int frames, double frequency = 440.0)
{
    QByteArray samples;
    QDataStream out(&samples, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    for (int i = 0; i < frames; ++i)
        out << qint16(std::lround(16'000 * std::sin(2 * M_PI * frequency * i / rate)));
    QByteArray header;
    QDataStream head(&header, QIODevice::WriteOnly);
    head.setByteOrder(QDataStream::LittleEndian);
    head.writeRawData("RIFF", 4);
    head << quint32(36 + samples.size());
    head.writeRawData("WAVEfmt ", 8);
    head << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2)
         << quint16(2) << quint16(16);
    head.writeRawData("data", 4);
    head << quint32(samples.size());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(header + samples), header.size() + samples.size());
}

// What the sink was told, in order; shared with the test, which outlives the sink.
struct Recording
{
    std::mutex lock;
    // the frames of each sound played, 0 for a null play that only ends the one playing
    std::vector<std::size_t> plays;
    int opens = 0;
    // whether open() finds a sound server
    bool serverUp = true;

    std::vector<std::size_t> playsNow()
    {
        const std::lock_guard locked(lock);
        return plays;
    }
    int opensNow()
    {
        const std::lock_guard locked(lock);
        return opens;
    }
};

// A sink that records, and answers open() at once as a server that is there or not would.
class RecordingSink : public SoundSink
{
public:
    explicit RecordingSink(std::shared_ptr<Recording> into) : recording(std::move(into)) {}

    void setStatusChanged(StatusChanged changed) override { statusChanged = std::move(changed); }
    void open() override
    {
        bool up = false;
        {
            const std::lock_guard locked(recording->lock);
            ++recording->opens;
            up = recording->serverUp;
        }
        // a real sink's answer comes from its own thread, later
        std::thread([changed = statusChanged, up] {
            changed(up, up ? QString() : QStringLiteral("ni strežnika"));
        }).join();
    }
    void play(std::shared_ptr<const Pcm> sound) override
    {
        const std::lock_guard locked(recording->lock);
        recording->plays.push_back(sound ? sound->frames() : 0);
    }

private:
    std::shared_ptr<Recording> recording;
    StatusChanged statusChanged;
};

// whether the sound is one of the file's frames, whatever a decoder trims or pads at its ends
bool isSound(std::size_t frames, int ofFile)
{
    return frames > 0 && std::abs(double(frames) - ofFile) < rate / 50.0;
}

// the plays after the first n, in order
std::vector<std::size_t> playsAfter(Recording &recording, std::size_t n)
{
    const std::vector<std::size_t> plays = recording.playsNow();
    return {plays.begin() + std::ptrdiff_t(std::min(n, plays.size())), plays.end()};
}

} // namespace

class TestKeySound : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void theLatestKeyCuts();
    void aKeySoundsWhileItsThreadIsBusy();
    void aFileChangedSinceItsDecodeIsDecodedAgain();
    void aKeyWithoutASoundIsSilent();
    void aServerThatComesBackIsHeardAtTheNextKey();
    void racyEntriesAreDecodedAgain();
    void aLaterKeyStopsAnOlderDecode();
    void theEndNeverWaitsForADecode();

private:
    QString zvoki() const { return folder.filePath(QStringLiteral("Zvoki")); }
    QString file(const QString &name) const { return zvoki() + u'/' + name; }
    // a KeySound on the folder, its sink recording, every line it tells kept
    std::unique_ptr<KeySound> keySound(SoundDecodeFunction decode = decodeSafely);
    // waits for the sound of the file to play after the first n plays
    bool played(std::size_t after, int ofFile);
    // waits until every sound of the folder was decoded ahead, so that keys hit the cache
    void decodedAhead(KeySound &sound, int files);

    QTemporaryDir folder;
    std::shared_ptr<Recording> recording;
    QStringList told;
};

void TestKeySound::init()
{
    QVERIFY(folder.isValid());
    QDir(zvoki()).removeRecursively();
    QVERIFY(QDir().mkpath(zvoki()));
    writeTone(file(QStringLiteral("a.wav")), framesOfA);
    writeTone(file(QStringLiteral("b.wav")), framesOfB);
    writeTone(file(QStringLiteral("c.wav")), framesOfC);
    recording = std::make_shared<Recording>();
    told.clear();
}

std::unique_ptr<KeySound> TestKeySound::keySound(SoundDecodeFunction decode)
{
    auto sound = std::make_unique<KeySound>(std::make_unique<RecordingSink>(recording), nullptr,
                                            zvoki(), std::move(decode));
    connect(sound.get(), &KeySound::tell, this, [this](const QString &line) { told.append(line); });
    return sound;
}

bool TestKeySound::played(std::size_t after, int ofFile)
{
    return QTest::qWaitFor(
        [&] {
            const std::vector<std::size_t> plays = playsAfter(*recording, after);
            return std::any_of(plays.begin(), plays.end(),
                               [&](std::size_t frames) { return isSound(frames, ofFile); });
        },
        10'000);
}

void TestKeySound::decodedAhead(KeySound &sound, int files)
{
    QSet<QString> decoded;
    const QMetaObject::Connection connection =
        connect(&sound, &KeySound::decoded,
                [&](const QString &name, bool) { decoded.insert(QFileInfo(name).fileName()); });
    QTRY_COMPARE_WITH_TIMEOUT(decoded.size(), files, 10'000);
    disconnect(connection);
}

void TestKeySound::theLatestKeyCuts()
{
    const std::unique_ptr<KeySound> sound = keySound();
    decodedAhead(*sound, 3);
    // each key ends the sound before, then plays its own: a, then b over it, then a burst
    sound->keyPress(QStringLiteral("a"));
    QVERIFY(played(0, framesOfA));
    const std::size_t beforeB = recording->playsNow().size();
    sound->keyPress(QStringLiteral("b"));
    QVERIFY(played(beforeB, framesOfB));
    const std::vector<std::size_t> cut = playsAfter(*recording, beforeB);
    QCOMPARE(cut.size(), 2u);
    QCOMPARE(cut[0], 0u);
    QVERIFY(isSound(cut[1], framesOfB));

    const std::size_t beforeBurst = recording->playsNow().size();
    const std::vector<int> typed{framesOfA, framesOfC, framesOfB, framesOfC};
    for (const char *key : {"a", "c", "b", "c"})
        sound->keyPress(QString::fromLatin1(key));
    // each key's cut and sound in the order typed, whatever thread plays them: the last key's
    // sound is the last thing played, right after its own cut
    QTRY_COMPARE_WITH_TIMEOUT(playsAfter(*recording, beforeBurst).size(), 2 * typed.size(), 10'000);
    const std::vector<std::size_t> burst = playsAfter(*recording, beforeBurst);
    for (std::size_t key = 0; key < typed.size(); ++key) {
        QCOMPARE(burst[2 * key], 0u);
        QVERIFY(isSound(burst[2 * key + 1], typed[key]));
    }
}

void TestKeySound::aKeySoundsWhileItsThreadIsBusy()
{
    const std::unique_ptr<KeySound> sound = keySound();
    decodedAhead(*sound, 3);
    // The key's thread paints the key right after it: a sound decoded before starts without
    // waiting for that thread. This one runs no event until the sound has played, as a slow
    // paint would keep it.
    const std::size_t before = recording->playsNow().size();
    sound->keyPress(QStringLiteral("a"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    const auto playedA = [&] {
        const std::vector<std::size_t> plays = playsAfter(*recording, before);
        return std::any_of(plays.begin(), plays.end(),
                           [](std::size_t frames) { return isSound(frames, framesOfA); });
    };
    while (!playedA() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    QVERIFY(playedA());
    QCOMPARE(playsAfter(*recording, before).size(), 2u);
}

void TestKeySound::aFileChangedSinceItsDecodeIsDecodedAgain()
{
    const std::unique_ptr<KeySound> sound = keySound();
    decodedAhead(*sound, 3);
    // a's file rewritten with another sound right before its key, which comes before any
    // decode ahead could see the change: the sound held for its old state is not played
    writeTone(file(QStringLiteral("a.wav")), framesOfNew);
    const std::size_t before = recording->playsNow().size();
    sound->keyPress(QStringLiteral("a"));
    QVERIFY(played(before, framesOfNew));
    const std::vector<std::size_t> plays = playsAfter(*recording, before);
    QVERIFY(std::none_of(plays.begin(), plays.end(),
                         [](std::size_t frames) { return isSound(frames, framesOfA); }));
}

void TestKeySound::aKeyWithoutASoundIsSilent()
{
    // a placeholder picture has no sound counterpart: empty.wav is no key's sound
    writeTone(file(QStringLiteral("empty.wav")), framesOfNew);
    const std::unique_ptr<KeySound> sound = keySound();
    decodedAhead(*sound, 3);
    sound->keyPress(QStringLiteral("a"));
    QVERIFY(played(0, framesOfA));
    const std::size_t beforeX = recording->playsNow().size();
    // each only ends the sound before; what would play, a sound for empty, would within a
    // decode's time, far less than this wait for it
    for (const char *silent : {"x", "e"}) {
        sound->keyPress(QString::fromLatin1(silent));
        QTest::qWait(300);
    }
    QCOMPARE(playsAfter(*recording, beforeX), (std::vector<std::size_t>{0, 0}));
    // the next key with a sound is heard
    sound->keyPress(QStringLiteral("b"));
    QVERIFY(played(beforeX, framesOfB));
    QVERIFY(told.isEmpty());
}

void TestKeySound::aServerThatComesBackIsHeardAtTheNextKey()
{
    recording->serverUp = false;
    const std::unique_ptr<KeySound> sound = keySound();
    decodedAhead(*sound, 3);
    // the sink was opened once the folder was found to hold sounds, and found no server; with
    // no sound wanted yet, nothing is told
    QTRY_COMPARE(recording->opensNow(), 1);
    QVERIFY(told.isEmpty());
    // every key with a sound tries again, however many tries failed before
    for (int tries = 2; tries <= 4; ++tries) {
        sound->keyPress(QStringLiteral("a"));
        QTRY_COMPARE(recording->opensNow(), tries);
        QTRY_COMPARE(told, QStringList{soundTexts::noSoundServer(QStringLiteral("ni strežnika"))});
    }
    // a key without a sound does not
    sound->keyPress(QStringLiteral("x"));
    QTest::qWait(50);
    QCOMPARE(recording->opensNow(), 4);

    {
        const std::lock_guard locked(recording->lock);
        recording->serverUp = true;
    }
    const std::size_t beforeBack = recording->playsNow().size();
    sound->keyPress(QStringLiteral("b"));
    QTRY_COMPARE(recording->opensNow(), 5);
    QVERIFY(played(beforeBack, framesOfB));
    QTRY_COMPARE(told.size(), 2);
    QCOMPARE(told.last(), soundTexts::soundServerBack());
    // heard now: the next key opens nothing, and tells nothing
    sound->keyPress(QStringLiteral("c"));
    QVERIFY(played(beforeBack, framesOfC));
    QCOMPARE(recording->opensNow(), 5);
    QCOMPARE(told.size(), 2);
}

void TestKeySound::racyEntriesAreDecodedAgain()
{
    // a file whose last change the cache cannot trust yet, as one rewritten within the clock
    // tick it was decoded in: dated a little ahead, in whole seconds as ext4's small inodes and
    // vfat keep them
    const QByteArray path = file(QStringLiteral("a.wav")).toUtf8();
    timespec later{};
    ::clock_gettime(CLOCK_REALTIME, &later);
    later.tv_sec += 30;
    later.tv_nsec = 0;
    const timespec times[2] = {later, later};
    QCOMPARE(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);

    // shared with the decodes, which may outlive the test's own frame
    const auto decodes = std::make_shared<std::atomic<int>>(0);
    const std::unique_ptr<KeySound> sound =
        keySound([decodes](FileHandle handle, std::stop_token stop) {
            ++*decodes;
            return decodeSafely(std::move(handle), std::move(stop));
        });
    QList<bool> decodedForKey;
    connect(sound.get(), &KeySound::decoded, this, [&](const QString &name, bool ahead) {
        if (name.endsWith(QStringLiteral("a.wav")))
            decodedForKey.append(!ahead);
    });
    decodedAhead(*sound, 3);
    // each key decodes it again: the cache holds it, untrusted
    for (int key = 1; key <= 3; ++key) {
        const std::size_t before = recording->playsNow().size();
        sound->keyPress(QStringLiteral("a"));
        QVERIFY(played(before, framesOfA));
        QCOMPARE(decodedForKey.count(true), key);
    }
    // a sound that is trusted is not: b decoded ahead plays from the cache
    const int decodesBefore = *decodes;
    const std::size_t beforeB = recording->playsNow().size();
    sound->keyPress(QStringLiteral("b"));
    QVERIFY(played(beforeB, framesOfB));
    QCOMPARE(decodes->load(), decodesBefore);
}

void TestKeySound::aLaterKeyStopsAnOlderDecode()
{
    // s.wav differs in size from the others, which is how the decode tells it
    writeTone(file(QStringLiteral("s.wav")), framesOfA + 1);
    // shared with the decodes, which may outlive the test's own frame
    const auto slowBegan = std::make_shared<std::atomic<bool>>(false);
    const auto slowStopped = std::make_shared<std::atomic<bool>>(false);
    const qint64 slowSize = QFileInfo(file(QStringLiteral("s.wav"))).size();
    // s's decode runs until it is asked to stop, and would then give a sound of its own length
    auto decode = [=](FileHandle handle, std::stop_token stop) {
        const std::optional<FileIdentity> identity = identityOf(handle);
        if (identity && identity->size == slowSize) {
            *slowBegan = true;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!stop.stop_requested() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            *slowStopped = stop.stop_requested();
            Pcm pcm{rate, 1, std::vector<float>(framesOfSlow, 0.25f)};
            return CachedSound{std::make_shared<const Pcm>(std::move(pcm)), {}};
        }
        return decodeSafely(std::move(handle), std::move(stop));
    };
    const std::unique_ptr<KeySound> sound = keySound(decode);
    // the key comes before any decode ahead could begin
    sound->keyPress(QStringLiteral("s"));
    QTRY_VERIFY(*slowBegan);
    sound->keyPress(QStringLiteral("b"));
    QVERIFY(played(0, framesOfB));
    QTRY_VERIFY_WITH_TIMEOUT(*slowStopped, 5'000);
    // its outcome came and went: never played
    QTest::qWait(100);
    const std::vector<std::size_t> plays = recording->playsNow();
    QVERIFY(std::none_of(plays.begin(), plays.end(),
                         [](std::size_t frames) { return isSound(frames, framesOfSlow); }));
}

void TestKeySound::theEndNeverWaitsForADecode()
{
    // a decode that does not stop when asked, as one busy inside a GStreamer element
    const auto began = std::make_shared<std::atomic<bool>>(false);
    const auto ended = std::make_shared<std::atomic<bool>>(false);
    const auto release = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<KeySound> sound = keySound([=](FileHandle, std::stop_token) {
        *began = true;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!*release && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        *ended = true;
        return CachedSound{nullptr, QStringLiteral("ustavljeno")};
    });
    sound->keyPress(QStringLiteral("a"));
    QTRY_VERIFY(*began);
    sound->stopDecoding();
    QVERIFY(!sound->waitForDecodes(std::chrono::milliseconds(0)));
    // the key sound goes while its decode runs on, which ends on its own later
    sound.reset();
    QVERIFY(!*ended);
    *release = true;
    QTRY_VERIFY(*ended);
}

QTEST_GUILESS_MAIN(TestKeySound)
#include "tst_key_sound.moc"
