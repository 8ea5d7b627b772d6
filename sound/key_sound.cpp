// SPDX-License-Identifier: GPL-3.0-or-later
#include "key_sound.h"

#include "texts/sound_texts.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// a sound the cache cannot take whole is not decoded ahead: its key decodes it
constexpr std::size_t roomForOneMore = 4 * 1024 * 1024;

} // namespace

KeySound::KeySound(std::unique_ptr<SoundSink> output, QObject *parent, const QString &folderPath,
                   SoundDecodeFunction decode)
    : QObject(parent), folder(folderPath), listing(folderPath, SoundFolder::extensions()),
      decoders(soundDecoder(std::move(decode))),
      // both from other threads: kept under the lock, and taken on this one
      player(
          std::move(output),
          [this](bool nowHeard, const QString &reason) {
              {
                  const std::lock_guard handing(handed.lock);
                  handed.statuses.emplace_back(nowHeard, reason);
              }
              QMetaObject::invokeMethod(this, "takeHanded", Qt::QueuedConnection);
          },
          [this](KeyPlayer::Unheld unheld) {
              {
                  const std::lock_guard handing(handed.lock);
                  handed.opened.push_back(std::move(unheld));
              }
              QMetaObject::invokeMethod(this, "takeHanded", Qt::QueuedConnection);
          })
{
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

// the player and its sink first, while this object still takes what they hand back; the decode
// lanes ask their decodes to stop as they go, and never wait for them
KeySound::~KeySound() = default;

void KeySound::takeHanded()
{
    std::vector<std::pair<bool, QString>> statuses;
    std::vector<KeyPlayer::Unheld> opened;
    {
        const std::lock_guard taking(handed.lock);
        statuses.swap(handed.statuses);
        opened.swap(handed.opened);
    }
    for (const auto &[nowHeard, reason] : statuses)
        statusChanged(nowHeard, reason);
    for (KeyPlayer::Unheld &unheld : opened)
        keyFileOpened(std::move(unheld));
}

void KeySound::openOutput()
{
    // the sound server is first asked for once there is a sound file: a program without sounds
    // is exactly as it was before there were sounds
    if (std::exchange(outputOpened, true))
        return;
    player.open();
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

void KeySound::wantHeard()
{
    if (heard)
        return;
    // a server started late, or again, is heard from this key on: the sink's connection is made
    // again at every key that has a sound until it is
    outputOpened = true;
    player.open();
    soundWanted = true;
    if (silentBecause)
        tellSilent();
}

void KeySound::playNow(std::shared_ptr<const Pcm> sound)
{
    if (sound)
        wantHeard();
    player.play(std::move(sound));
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

    const FolderListing::Snapshot listed = listing.latest();
    if (!listed.names) {
        // whatever this key says, the sound of the key before ends here
        playNow(nullptr);
        decoders.overtakeKeys();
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
    if (!ending && !idle.isActive() && !decoders.keyWorkPending())
        idle.start();
}

void KeySound::say(QChar typed)
{
    const std::optional<QString> file = folder.soundOf(typed);
    if (!file) {
        // no placeholder: the key is silent, and what decodes for an older key is of no use
        playNow(nullptr);
        decoders.overtakeKeys();
        return;
    }
    openOutput();
    // The player's thread opens the file, as this one paints the key next: the sound held for
    // the file plays there at once if the file is unchanged, and any other comes back open.
    const std::optional<FileIdentity> held = sounds.heldState(*file);
    const std::optional<CachedSound> cached =
        held ? sounds.find(*file, *held) : std::optional<CachedSound>();
    std::shared_ptr<const Pcm> sound = cached ? cached->pcm : nullptr;
    if (sound) {
        // an older key's decode is of no use; a file changed since comes back to be decoded
        decoders.overtakeKeys();
        wantHeard();
    }
    player.playKey(latestKey, *file, held, std::move(sound));
}

void KeySound::keyFileOpened(KeyPlayer::Unheld unheld)
{
    // a later key has said its own since, or the program ends
    if (unheld.key != latestKey || ending)
        return;
    decodeFor(unheld.file, std::move(unheld.handle), unheld.identity);
}

void KeySound::decodeFor(const QString &file, FileHandle handle,
                         const std::optional<FileIdentity> &identity)
{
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
            player.openForKey(key, outcome.request.file);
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
