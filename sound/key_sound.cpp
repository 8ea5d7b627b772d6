// SPDX-License-Identifier: GPL-3.0-or-later
#include "key_sound.h"

#include "texts/sound_texts.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// a sound the cache cannot take whole is not decoded ahead: its key decodes it
constexpr std::size_t roomForOneMore = 4 * 1024 * 1024;

// a key's text, for keyPress once the events posted before it have run
class TypedEvent final : public QEvent
{
public:
    static Type typedType()
    {
        static const Type registered = Type(registerEventType());
        return registered;
    }
    explicit TypedEvent(QString text) : QEvent(typedType()), typed(std::move(text)) {}
    const QString typed;
};

} // namespace

KeySound::KeySound(std::unique_ptr<SoundSink> output, QObject *parent, const QString &folderPath,
                   SoundDecodeFunction decode)
    : QObject(parent), folder(folderPath), listing(folderPath, SoundFolder::extensions()),
      decoders(soundDecoder(std::move(decode))), sink(std::move(output))
{
    // from any of the sink's threads: handed over to this one
    sink->setStatusChanged([this](bool nowHeard, const QString &reason) {
        QMetaObject::invokeMethod(
            this, [this, nowHeard, reason] { statusChanged(nowHeard, reason); },
            Qt::QueuedConnection);
    });
    decoders.onKeyDecoded(
        [this](std::uint64_t key, const SoundOutcome &outcome) { keyDecoded(key, outcome); });
    decoders.onAheadDecoded(
        [this](std::uint64_t key, const SoundOutcome &outcome) { aheadDecoded(key, outcome); });
    idle.setSingleShot(true);
    idle.setInterval(idleBeforeDecodingAhead);
    connect(&idle, &QTimer::timeout, this, &KeySound::decodeAhead);
    verifyLater.setSingleShot(true);
    connect(&verifyLater, &QTimer::timeout, this, &KeySound::decodeAhead);
    connect(&listing, &FolderListing::listed, this, &KeySound::folderListed);
    // the start is the first idle time
    idle.start();
}

KeySound::~KeySound()
{
    // the sink first, while this object still takes its last status changes
    sink.reset();
    // the decode lanes ask their decodes to stop as they go, and never wait for them
}

void KeySound::openOutput()
{
    // the sound server is first asked for once there is a sound file: a program without sounds
    // is exactly as it was before there were sounds
    if (std::exchange(outputOpened, true))
        return;
    sink->open();
}

void KeySound::statusChanged(bool nowHeard, const QString &reason)
{
    heard = nowHeard;
    if (heard) {
        silentBecause.reset();
        soundWanted = false;
        if (std::exchange(toldSilent, false))
            emit tell(soundTexts::soundServerBack());
        return;
    }
    silentBecause = reason;
    // told when a sound cannot be heard, not before: without one, nothing is missed
    if (soundWanted)
        tellSilent();
}

void KeySound::tellSilent()
{
    if (std::exchange(toldSilent, true))
        return;
    emit tell(soundTexts::noSoundServer(silentBecause.value_or(QString())));
    emit ranSilent();
}

void KeySound::playNow(std::shared_ptr<const Pcm> sound)
{
    if (sound && !heard) {
        // a server started late, or again, is heard from this key on: the sink's connection
        // is made again at every key that has a sound until it is
        outputOpened = true;
        sink->open();
        soundWanted = true;
        if (silentBecause)
            tellSilent();
    }
    sink->play(std::move(sound));
}

void KeySound::keyPress(const QString &typed)
{
    const std::optional<QChar> last = codePage.lastOf(typed);
    if (!last)
        return;
    ++latestKey;
    idle.start();
    pending.reset();
    waitingForListing.reset();
    // whatever this key says, the sound of the key before ends here
    playNow(nullptr);

    const FolderListing::Snapshot listed = listing.latest();
    if (!listed.names) {
        decoders.overtakeKeys();
        waitingForListing.emplace(latestKey, *last);
        return;
    }
    folder.use(listed.names);
    say(*last);
}

void KeySound::keyPressAfterPaint(const QString &typed)
{
    // Qt posts a widget's update request at low priority, behind every queued call (a queued
    // connection ran the sound's work ahead of the paint); at the same priority, after it
    QCoreApplication::postEvent(this, std::make_unique<TypedEvent>(typed).release(),
                                Qt::LowEventPriority);
}

bool KeySound::event(QEvent *event)
{
    if (event->type() != TypedEvent::typedType())
        return QObject::event(event);
    keyPress(static_cast<const TypedEvent *>(event)->typed);
    return true;
}

void KeySound::folderListed()
{
    folder.use(listing.latest().names);
    if (waitingForListing && waitingForListing->first == latestKey)
        say(std::exchange(waitingForListing, std::nullopt)->second);
    // new files to decode ahead, once the keys leave time for it
    if (!ending && !idle.isActive() && !decoders.keyWorkPending())
        idle.start();
}

void KeySound::say(QChar typed)
{
    const std::optional<QString> file = folder.soundOf(typed);
    if (!file) {
        // no placeholder: the key is silent, and what decodes for an older key is of no use
        decoders.overtakeKeys();
        return;
    }
    openOutput();
    decodeFor(*file, openRegularFile(*file));
}

void KeySound::decodeFor(const QString &file, FileHandle handle)
{
    const std::optional<FileIdentity> identity = identityOf(handle);
    if (!identity) {
        decoders.overtakeKeys();
        play(file, {nullptr, soundTexts::unreadable(handle)});
        return;
    }
    if (const std::optional<CachedSound> cached = sounds.find(file, *identity)) {
        decoders.overtakeKeys();
        play(file, *cached);
        return;
    }
    pending = PendingKey{latestKey, file};
    decoders.decodeForKey(latestKey, {file, *identity}, std::move(handle));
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

void KeySound::keep(const SoundOutcome &outcome, bool ahead)
{
    if (outcome.result.pcm)
        openOutput();
    // kept whether or not its key is still the latest: the same key may well come again
    sounds.insert(outcome.request.file, outcome.request.identity, outcome.result);
    if (sounds.racyUntilNs(outcome.request.file) && !toVerify.contains(outcome.request.file)) {
        toVerify.append(outcome.request.file);
        QTimer::singleShot(0, this, [this] { verifyAhead(); });
    }
    emit decoded(outcome.request.file, ahead);
}

bool KeySound::waitsFor(std::uint64_t key, const QString &file) const
{
    return key != 0 && key == latestKey && pending && pending->key == key && pending->file == file;
}

void KeySound::keyDecoded(std::uint64_t key, const SoundOutcome &outcome)
{
    keep(outcome, false);
    if (waitsFor(key, outcome.request.file) && !ending) {
        pending.reset();
        play(outcome.request.file, outcome.result);
    }
    if (!decoders.keyWorkPending() && !ending)
        idle.start();
    verifyAhead();
}

void KeySound::aheadDecoded(std::uint64_t key, const SoundOutcome &outcome)
{
    if (outcome.decoded) {
        keep(outcome, true);
        // a file that cannot be played is told at once, not at its first key
        if (!outcome.result.pcm)
            play(outcome.request.file, outcome.result);
    } else if (outcome.stopped) {
        // a key's decode came first; this one is taken up again later
        (sounds.racyUntilNs(outcome.request.file) ? toVerify : toDecodeAhead)
            .prepend(outcome.request.file);
    }
    if (waitsFor(key, outcome.request.file) && !ending) {
        pending.reset();
        // a state newer than the decode ahead saw is decoded for its key after all
        if (outcome.decoded) {
            if (outcome.result.pcm)
                play(outcome.request.file, outcome.result);
        } else {
            decodeFor(outcome.request.file, openRegularFile(outcome.request.file));
        }
    }
    if (!decoders.keyWorkPending() && !idle.isActive())
        decodeAhead();
    else
        verifyAhead();
}

bool KeySound::mayDecodeAhead() const
{
    return !ending && !waitingForListing && !decoders.keyWorkPending() &&
           !decoders.isDecodingAhead();
}

void KeySound::decodeAhead()
{
    // keys come first: the decode ahead goes on when they leave the program idle again
    if (!mayDecodeAhead())
        return;
    if (verifyAhead())
        return;
    const FolderListing::Snapshot listed = listing.latest();
    if (!listed.names)
        return;
    if (listed.generation != aheadFrom) {
        aheadFrom = listed.generation;
        folder.use(listed.names);
        toDecodeAhead = folder.filesKeysFind(codePage);
        if (!toDecodeAhead.isEmpty())
            openOutput();
    }
    if (toDecodeAhead.isEmpty() || !sounds.hasRoomFor(roomForOneMore))
        return;
    const QString file = toDecodeAhead.takeFirst();
    // opened, compared with the state the cache holds and decoded on the lane's thread
    decoders.decodeAhead({file, {}}, sounds.heldState(file));
}

bool KeySound::verifyAhead()
{
    if (toVerify.isEmpty())
        return false;
    // keys come first; the next key's decode or the end of this one asks again
    if (!mayDecodeAhead())
        return true;
    const RacyDue due =
        firstDue(toVerify, [this](const QString &file) { return sounds.racyUntilNs(file); });
    if (due.lookAgainMs) {
        // meanwhile the other sounds are decoded ahead
        if (!verifyLater.isActive() || verifyLater.remainingTime() > *due.lookAgainMs)
            verifyLater.start(*due.lookAgainMs);
        return false;
    }
    if (!due.file)
        return false;
    decoders.decodeAhead({*due.file, {}}, std::nullopt, true);
    return true;
}

void KeySound::stopDecoding()
{
    ending = true;
    idle.stop();
    verifyLater.stop();
    pending.reset();
    waitingForListing.reset();
    decoders.stopAll();
}

bool KeySound::waitForDecodes(std::chrono::milliseconds longest)
{
    return decoders.waitForDone(longest);
}
