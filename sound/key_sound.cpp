// SPDX-License-Identifier: GPL-3.0-or-later
#include "key_sound.h"

#include "texts/sound_texts.h"

#include <utility>

namespace {

// a sound the cache cannot take whole is not decoded ahead: its key decodes it
constexpr std::size_t roomForOneMore = 4 * 1024 * 1024;

} // namespace

KeySound::KeySound(QObject *parent, const QString &folderPath, int latencyMilliseconds)
    : QObject(parent), folder(folderPath), listing(folderPath, SoundFolder::extensions()),
      output(std::make_unique<SoundOutput>(latencyMilliseconds)),
      aheadDecoder(QThread::LowestPriority)
{
    output->moveToThread(&outputThread);
    connect(output.get(), &SoundOutput::tell, this, &KeySound::tell);
    connect(output.get(), &SoundOutput::ranSilent, this, &KeySound::ranSilent);
    outputThread.start(QThread::TimeCriticalPriority);
    connect(&keyDecoder, &SoundDecodeThread::finished, this, &KeySound::keyDecoded);
    connect(&aheadDecoder, &SoundDecodeThread::finished, this, &KeySound::aheadDecoded);
    idle.setSingleShot(true);
    idle.setInterval(idleBeforeDecodingAhead);
    connect(&idle, &QTimer::timeout, this, &KeySound::decodeAhead);
    connect(&listing, &FolderListing::listed, this, &KeySound::folderListed);
    // the start is the first idle time
    idle.start();
}

KeySound::~KeySound()
{
    QMetaObject::invokeMethod(output.get(), "release", Qt::BlockingQueuedConnection);
    outputThread.quit();
    outputThread.wait();
    // back on this thread: destroyed here, after its own thread has ended
}

void KeySound::openOutput()
{
    // the sound server is first asked for once there is a sound file: a program without sounds
    // is exactly as it was before there were sounds
    if (outputOpened)
        return;
    outputOpened = true;
    QMetaObject::invokeMethod(output.get(), "open", Qt::QueuedConnection);
}

void KeySound::playNow(std::shared_ptr<const Pcm> sound)
{
    output->post(std::move(sound));
}

void KeySound::keyPress(const QString &typed)
{
    const std::optional<QChar> last = codePage.lastOf(typed);
    if (!last)
        return;
    ++latestKey;
    idle.start();
    waiting.reset();
    waitingForListing.reset();
    // whatever this key says, the sound of the key before ends here
    playNow(nullptr);

    const FolderListing::Snapshot listed = listing.latest();
    if (!listed.names) {
        waitingForListing.emplace(latestKey, *last);
        return;
    }
    folder.use(listed.names);
    say(*last);
}

void KeySound::folderListed()
{
    folder.use(listing.latest().names);
    if (waitingForListing && waitingForListing->first == latestKey)
        say(std::exchange(waitingForListing, std::nullopt)->second);
    // new files to decode ahead, once the keys leave time for it
    if (!idle.isActive() && !keyDecoder.isBusy())
        idle.start();
}

void KeySound::say(QChar typed)
{
    const std::optional<QString> file = folder.soundOf(typed);
    if (!file)
        return;
    openOutput();
    FileHandle handle = openRegularFile(*file);
    const std::optional<FileIdentity> identity = identityOf(handle);
    if (!identity) {
        play(*file, {nullptr, soundTexts::unreadable(handle.errorString())});
        return;
    }
    SoundRequest request{*file, *identity};
    if (const std::optional<CachedSound> cached = sounds.find(*file, *identity)) {
        play(*file, *cached);
        return;
    }
    // a decode that already runs for the same file is the one to wait for
    if (keyDecoder.isBusy() && keyDecoder.current() == request) {
        keyDecoderFor = latestKey;
        return;
    }
    if (aheadDecoder.isBusy() && aheadDecoder.current() == request) {
        aheadDecoderFor = latestKey;
        return;
    }
    waiting.emplace(Waiting{latestKey, std::move(request), std::move(handle)});
    startWaiting();
}

void KeySound::play(const QString &file, const CachedSound &sound)
{
    if (sound.pcm) {
        playNow(sound.pcm);
        return;
    }
    // once a run for each file: the child goes on typing, and the key stays silent
    if (!told.contains(file)) {
        told.insert(file);
        emit tell(soundTexts::cannotPlay(file, sound.problem));
    }
}

void KeySound::startWaiting()
{
    if (!waiting || keyDecoder.isBusy())
        return;
    Waiting next = std::move(*waiting);
    waiting.reset();
    keyDecoderFor = next.key;
    keyDecoder.start(std::move(next.request), std::move(next.file));
}

void KeySound::keep(const SoundOutcome &outcome)
{
    if (outcome.sound.pcm)
        openOutput();
    sounds.insert(outcome.request.file, outcome.request.identity, outcome.sound);
}

void KeySound::keyDecoded(const SoundOutcome &outcome)
{
    // kept whether or not its key is still the latest: the same key may well come again
    keep(outcome);
    if (std::exchange(keyDecoderFor, std::nullopt) == latestKey)
        play(outcome.request.file, outcome.sound);
    startWaiting();
    if (!keyDecoder.isBusy())
        idle.start();
}

void KeySound::aheadDecoded(const SoundOutcome &outcome)
{
    keep(outcome);
    // a file that cannot be played is told at once, not at its first key
    if (std::exchange(aheadDecoderFor, std::nullopt) == latestKey || !outcome.sound.pcm)
        play(outcome.request.file, outcome.sound);
    if (!keyDecoder.isBusy() && !idle.isActive())
        decodeAhead();
}

void KeySound::decodeAhead()
{
    // keys come first: the decode ahead goes on when they leave the program idle again
    if (keyDecoder.isBusy() || waiting || aheadDecoder.isBusy())
        return;
    const FolderListing::Snapshot listed = listing.latest();
    if (listed.generation != aheadFrom) {
        aheadFrom = listed.generation;
        folder.use(listed.names);
        toDecodeAhead = folder.filesKeysFind(codePage);
        if (!toDecodeAhead.isEmpty())
            openOutput();
    }
    while (!toDecodeAhead.isEmpty() && sounds.hasRoomFor(roomForOneMore)) {
        const QString file = toDecodeAhead.takeFirst();
        FileHandle handle = openRegularFile(file);
        const std::optional<FileIdentity> identity = identityOf(handle);
        if (!identity || sounds.contains(file, *identity))
            continue;
        aheadDecoder.start({file, *identity}, std::move(handle));
        return;
    }
}
