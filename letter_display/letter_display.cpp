// SPDX-License-Identifier: GPL-3.0-or-later
#include "letter_display.h"

#include "letter_display/letter.h"

#include <algorithm>
#include <utility>

LetterDisplay::LetterDisplay(QSize pictureArea, QObject *parent, const QString &folderPath)
    : QObject(parent), area(pictureArea), folder(folderPath),
      listing(folderPath, PictureFolder::extensions()),
      watch(std::make_shared<FileChangeWatch>(folderPath)), decoders(pictureDecoder())
{
    decoders.onKeyDecoded(
        [this](std::uint64_t key, const PictureOutcome &outcome) { keyDecoded(key, outcome); });
    decoders.onAheadDecoded(
        [this](std::uint64_t key, const PictureOutcome &outcome) { aheadDecoded(key, outcome); });
    connect(&listing, &FolderListing::listed, this, &LetterDisplay::folderListed);
    idle.setSingleShot(true);
    idle.setInterval(idleBeforeDecodingAhead);
    connect(&idle, &QTimer::timeout, this, &LetterDisplay::decodeAhead);
}

void LetterDisplay::setPictureArea(QSize devicePixels)
{
    area = devicePixels;
    // what was decoded ahead before would be of the wrong size: nothing was
    if (!std::exchange(areaKnown, true))
        idle.start();
}

std::optional<KeyShown> LetterDisplay::keyPress(const QString &typed)
{
    // a character outside the code page cannot be typed here and does nothing
    const std::optional<QChar> last = codePage.lastOf(typed);
    if (!last)
        return std::nullopt;

    ++latestKey;
    pending.reset();
    waitingForListing.reset();
    recheck.reset();
    if (areaKnown)
        idle.start();
    note(latestKey, "key", QString(*last));
    KeyShown shown;
    shown.caption = withoutAccessKeyMarkers(capitalOf(*last, codePage));
    shown.picture = ownPicture(*last);
    return shown;
}

std::optional<PictureShown> LetterDisplay::ownPicture(QChar typed)
{
    const std::optional<QString> exact = folder.exactPath(typed);
    if (!exact)
        return placeholder(PictureProblem::Missing);
    if (watched())
        return fromWatch({latestKey, Stage::OwnPicture, PictureProblem::None, *exact, typed});
    return ownPictureOpened(typed, *exact);
}

std::optional<PictureShown> LetterDisplay::ownPictureOpened(QChar typed, const QString &exact)
{
    FileHandle file = Exist(exact);
    if (file.error() == OpenError::Missing)
        return missingExactName(typed);
    if (!file.isOpen())
        return placeholder(problemOf(file));
    return decodeFor({latestKey, Stage::OwnPicture, PictureProblem::None, exact}, exact,
                     std::move(file));
}

std::optional<PictureShown> LetterDisplay::missingExactName(QChar typed)
{
    // a name as a parent made it: another case, .JPG, č as c + caron
    const FolderListing::Snapshot listed = listing.latest();
    if (!listed.names) {
        // the first listing is under way
        decoders.overtakeKeys();
        note(latestKey, "waits-for-listing");
        waitingForListing = typed;
        pending = PendingKey{latestKey, Stage::OwnPicture, PictureProblem::None, QString(), {}};
        return std::nullopt;
    }
    // the folder may have changed since, even where no change has been told yet: the key
    // does not wait for a listing, and the next one brings another picture should it name
    // another file
    recheck = Recheck{latestKey, typed, folder.alternative(typed, *listed.names)};
    return otherSpelling(typed, *listed.names);
}

std::optional<PictureShown> LetterDisplay::otherSpelling(QChar typed, const FolderNames &listed)
{
    const std::optional<QString> other = folder.alternative(typed, listed);
    if (!other)
        return placeholder(PictureProblem::Missing);
    if (watched())
        return fromWatch({latestKey, Stage::OwnPicture, PictureProblem::None, *other, {}});
    FileHandle file = Exist(*other);
    if (!file.isOpen())
        return placeholder(problemOf(file));
    return decodeFor({latestKey, Stage::OwnPicture, PictureProblem::None, *other}, *other,
                     std::move(file));
}

std::optional<PictureShown> LetterDisplay::ownPictureDecoded(const QString &file,
                                                             const LoadedPicture &picture)
{
    // a file that opens but is no picture counts as missing
    if (picture.problem != PictureProblem::None)
        return placeholder(picture.problem);
    return PictureShown{picture.image, file, PictureProblem::None, std::nullopt};
}

std::optional<PictureShown> LetterDisplay::placeholder(PictureProblem ownProblem)
{
    if (watched())
        return fromWatch({latestKey, Stage::Placeholder, ownProblem, folder.placeholderPath(), {}});
    FileHandle file = Exist(folder.placeholderPath());
    if (!file.isOpen())
        return noPlaceholder(ownProblem, problemOf(file), file.errorString());
    return decodeFor({latestKey, Stage::Placeholder, ownProblem, folder.placeholderPath()},
                     folder.placeholderPath(), std::move(file));
}

PictureShown LetterDisplay::placeholderDecoded(PictureProblem ownProblem,
                                               const LoadedPicture &picture)
{
    if (picture.problem != PictureProblem::None)
        return noPlaceholder(ownProblem, picture.problem, picture.detail);
    return PictureShown{picture.image, folder.placeholderPath(), ownProblem, std::nullopt};
}

PictureShown LetterDisplay::noPlaceholder(PictureProblem ownProblem, PictureProblem problem,
                                          const QString &detail)
{
    decoders.overtakeKeys();
    note(latestKey, "no-placeholder", folder.placeholderPath());
    PictureShown shown{QImage(), QString(), ownProblem, std::nullopt};
    // once a run is enough: the child goes on typing, and the area stays empty
    if (!placeholderTroubleTold) {
        placeholderTroubleTold = true;
        shown.tellOnce = PictureTrouble{folder.placeholderPath(), problem, detail};
    }
    return shown;
}

std::optional<PictureShown> LetterDisplay::decodeFor(PendingKey key, const QString &file,
                                                     FileHandle handle)
{
    const std::optional<FileIdentity> identity = identityOf(handle);
    if (!identity) {
        const LoadedPicture unreadable{QImage(), PictureProblem::Unreadable, handle.errorString()};
        note(key.key, "unreadable", file);
        return resume(key, PictureOutcome{{file, {}, area}, true, unreadable});
    }
    PictureRequest request{file, *identity, area};
    if (const std::optional<LoadedPicture> cached = pictures.find(file, *identity, area)) {
        // shown at once: whatever still decodes for an older key is of no use now
        decoders.overtakeKeys();
        note(key.key, "cached", file);
        return resume(key, PictureOutcome{std::move(request), true, *cached});
    }
    note(key.key, "decode", file);
    pending = key;
    decoders.decodeForKey(key.key, std::move(request), std::move(handle));
    return std::nullopt;
}

std::optional<PictureShown> LetterDisplay::resume(const PendingKey &key,
                                                  const PictureOutcome &outcome)
{
    if (key.stage == Stage::OwnPicture)
        return ownPictureDecoded(outcome.request.file, outcome.result);
    return placeholderDecoded(key.ownProblem, outcome.result);
}

void LetterDisplay::keep(const PictureOutcome &outcome, bool ahead)
{
    // kept whether or not its key is still the latest: the same file may well be typed again
    pictures.insert(outcome.request.file, outcome.request.identity, outcome.request.area,
                    outcome.result);
    if (pictures.racyUntilNs(outcome.request.file, outcome.request.area) &&
        !toVerify.contains(outcome.request.file)) {
        toVerify.append(outcome.request.file);
        QTimer::singleShot(0, this, [this] { verifyAhead(); });
    }
    emit decoded(outcome.request.file, ahead);
}

void LetterDisplay::bring(std::optional<PictureShown> shown)
{
    if (shown && !ending) {
        note(latestKey, "brought", shown->pictureFile);
        emit pictureReady(*shown);
    }
}

bool LetterDisplay::waitsFor(std::uint64_t key, const QString &file) const
{
    return key != 0 && key == latestKey && pending && pending->key == key && pending->file == file;
}

void LetterDisplay::keyDecoded(std::uint64_t key, const PictureOutcome &outcome)
{
    settle(outcome);
    if (outcome.decoded) {
        keep(outcome, false);
        note(key, "decoded", outcome.request.file);
    }
    if (waitsFor(key, outcome.request.file))
        bring(afterOpening(*std::exchange(pending, std::nullopt), outcome));
    if (!decoders.keyWorkPending() && areaKnown && !ending)
        idle.start();
    verifyAhead();
}

void LetterDisplay::aheadDecoded(std::uint64_t key, const PictureOutcome &outcome)
{
    settle(outcome);
    if (outcome.decoded)
        keep(outcome, true);
    else if (outcome.stopped)
        // a key's decode came first; this one is taken up again later
        (pictures.racyUntilNs(outcome.request.file, outcome.request.area) ? toVerify
                                                                          : toDecodeAhead)
            .prepend(outcome.request.file);
    if (waitsFor(key, outcome.request.file)) {
        note(key, outcome.decoded ? "decoded-ahead" : "ahead-passed-over", outcome.request.file);
        const PendingKey waited = *std::exchange(pending, std::nullopt);
        // a quick picture the decode ahead passed over, or a state newer than it saw, is decoded
        // for its key after all
        if (watched())
            bring(afterOpening(waited, outcome));
        else if (outcome.decoded)
            bring(resume(waited, outcome));
        else
            bring(decodeFor(waited, outcome.request.file, Exist(outcome.request.file)));
    }
    if (!decoders.keyWorkPending() && !idle.isActive())
        decodeAhead();
    else
        verifyAhead();
}

void LetterDisplay::folderListed()
{
    const FolderListing::Snapshot listed = listing.latest();
    if (waitingForListing && pending && pending->key == latestKey) {
        note(latestKey, "listed");
        const QChar typed = *std::exchange(waitingForListing, std::nullopt);
        pending.reset();
        recheck = Recheck{latestKey, typed, folder.alternative(typed, *listed.names)};
        bring(otherSpelling(typed, *listed.names));
    } else if (recheck && recheck->key == latestKey) {
        std::optional<QString> now = folder.alternative(recheck->typed, *listed.names);
        if (now != recheck->chosen) {
            recheck->chosen = std::move(now);
            pending.reset();
            bring(otherSpelling(recheck->typed, *listed.names));
        }
    }
    // new files to decode ahead, once the keys leave time for it
    if (areaKnown && !ending && !idle.isActive() && !decoders.keyWorkPending())
        idle.start();
}

bool LetterDisplay::mayDecodeAhead() const
{
    return !ending && areaKnown && !waitingForListing && !decoders.keyWorkPending() &&
           !decoders.isDecodingAhead();
}

void LetterDisplay::decodeAhead()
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
        toDecodeAhead = folder.pathsKeysName(*listed.names, codePage);
    }
    const qsizetype pictureBytes = qsizetype(area.width()) * area.height() * 4;
    // a file the watch knows unchanged since its picture was kept wakes no thread
    while (!toDecodeAhead.isEmpty() && knownAndKept(toDecodeAhead.first()))
        toDecodeAhead.removeFirst();
    if (toDecodeAhead.isEmpty() || !pictures.hasRoomFor(pictureBytes))
        return;
    const QString file = toDecodeAhead.takeFirst();
    // opened, compared with the state the cache holds and decoded on the decoder's thread
    decoders.decodeAhead({file, {}, area}, heldUnlessChanged(file), false,
                         watched() ? watch : nullptr);
}

bool LetterDisplay::verifyAhead()
{
    if (toVerify.isEmpty())
        return false;
    // keys come first; the next key's decode or the end of this one asks again
    if (!mayDecodeAhead())
        return true;
    const RacyDue due = firstDue(
        toVerify, [this](const QString &file) { return pictures.racyUntilNs(file, area); });
    if (due.lookAgainMs) {
        QTimer::singleShot(*due.lookAgainMs, this, [this] { verifyAhead(); });
        return true;
    }
    if (!due.file)
        return false;
    decoders.decodeAhead({*due.file, {}, area}, std::nullopt, true, watched() ? watch : nullptr);
    return true;
}

void LetterDisplay::stopDecoding()
{
    ending = true;
    idle.stop();
    pending.reset();
    waitingForListing.reset();
    decoders.stopAll();
}

bool LetterDisplay::waitForDecodes(std::chrono::milliseconds longest)
{
    return decoders.waitForDone(longest);
}
