// SPDX-License-Identifier: GPL-3.0-or-later
#include "letter_display.h"

#include "letter_display/letter.h"

#include <algorithm>
#include <utility>

LetterDisplay::LetterDisplay(QSize pictureArea, QObject *parent, const QString &folderPath)
    : QObject(parent), area(pictureArea), folder(folderPath), aheadDecoder(QThread::LowestPriority)
{
    for (std::size_t lane = 0; lane < keyLanes.size(); ++lane)
        connect(&keyLanes[lane].decoder, &BackgroundDecoder::finished, this,
                [this, lane](const DecodeOutcome &outcome) { keyDecoded(lane, outcome); });
    connect(&aheadDecoder, &BackgroundDecoder::finished, this, &LetterDisplay::aheadDecoded);
    idle.setSingleShot(true);
    idle.setInterval(idleBeforeDecodingAhead);
    connect(&idle, &QTimer::timeout, this, &LetterDisplay::decodeAhead);
    // the start is the first idle time
    idle.start();
}

std::optional<KeyShown> LetterDisplay::keyPress(const QString &typed)
{
    // a compose sequence or an input method may hand over several characters at once; a
    // character outside the code page cannot be typed here and does nothing
    std::optional<QChar> last;
    for (const char32_t character : typed.toUcs4()) {
        if (const auto code = codePage.code(character))
            last = codePage.character(*code);
    }
    if (!last)
        return std::nullopt;

    ++latestKey;
    idle.start();
    KeyShown shown;
    shown.caption = withoutAccessKeyMarkers(capitalOf(*last, codePage));
    shown.picture = ownPicture(*last);
    // a key shown at once leaves nothing for an older key to wait for
    if (shown.picture)
        waiting.reset();
    return shown;
}

std::optional<PictureShown> LetterDisplay::ownPicture(QChar typed)
{
    // the exact name, or a name as a parent made it: another case, .JPG, č as c + caron
    PictureFolder::Opened own = folder.open(typed);
    if (own.path.isEmpty())
        return placeholder(PictureProblem::Missing);
    if (!own.file.isOpen())
        return placeholder(problemOf(own.file));
    return decodeFor({latestKey, Stage::OwnPicture, PictureProblem::None}, own.path,
                     std::move(own.file));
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
    FileHandle file = Exist(folder.placeholderPath());
    if (!file.isOpen())
        return noPlaceholder(ownProblem, problemOf(file), file.errorString());
    return decodeFor({latestKey, Stage::Placeholder, ownProblem}, folder.placeholderPath(),
                     std::move(file));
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
    PictureShown shown{QImage(), QString(), ownProblem, std::nullopt};
    // once a run is enough: the child goes on typing, and the area stays empty
    if (!placeholderTroubleTold) {
        placeholderTroubleTold = true;
        shown.tellOnce = PictureTrouble{folder.placeholderPath(), problem, detail};
    }
    return shown;
}

std::optional<PictureShown> LetterDisplay::decodeFor(PendingKey pending, const QString &file,
                                                     FileHandle handle)
{
    const std::optional<FileIdentity> identity = identityOf(handle);
    if (!identity) {
        const LoadedPicture unreadable{QImage(), PictureProblem::Unreadable, handle.errorString()};
        return resume(pending, DecodeOutcome{{file, {}, area}, true, unreadable});
    }
    DecodeRequest request{file, *identity, area};
    if (const std::optional<LoadedPicture> cached = pictures.find(file, *identity, area))
        return resume(pending, DecodeOutcome{std::move(request), true, *cached});

    // a decode that already runs for the same file is the one to wait for, even a decode ahead
    for (KeyLane &lane : keyLanes) {
        if (lane.decoder.isBusy() && lane.decoder.current() == request) {
            lane.forKey = pending;
            waiting.reset();
            return std::nullopt;
        }
    }
    if (aheadDecoder.isBusy() && aheadDecoder.current() == request) {
        aheadDecoderFor = pending;
        waiting.reset();
        return std::nullopt;
    }
    // the one waiting before, if any, was for a key overtaken now: it is never started
    waiting.emplace(WaitingDecode{pending, std::move(request), std::move(handle)});
    startWaitingDecode();
    return std::nullopt;
}

std::optional<PictureShown> LetterDisplay::resume(const PendingKey &pending,
                                                  const DecodeOutcome &outcome)
{
    if (pending.stage == Stage::OwnPicture)
        return ownPictureDecoded(outcome.request.file, outcome.picture);
    return placeholderDecoded(pending.ownPicture, outcome.picture);
}

void LetterDisplay::startWaitingDecode()
{
    const auto free = std::find_if(keyLanes.begin(), keyLanes.end(),
                                   [](const KeyLane &lane) { return !lane.decoder.isBusy(); });
    if (!waiting || free == keyLanes.end())
        return;
    WaitingDecode next = std::move(*waiting);
    waiting.reset();
    free->forKey = next.pending;
    free->decoder.start(std::move(next.request), std::move(next.file));
}

void LetterDisplay::keyDecoded(std::size_t lane, const DecodeOutcome &outcome)
{
    // kept whether or not its key is still the latest: the same file may well be typed again
    pictures.insert(outcome.request.file, outcome.request.identity, outcome.request.area,
                    outcome.picture);
    emit decoded(outcome.request.file, false);
    const std::optional<PendingKey> pending = std::exchange(keyLanes[lane].forKey, std::nullopt);
    if (pending && pending->key == latestKey) {
        if (const std::optional<PictureShown> shown = resume(*pending, outcome))
            emit pictureReady(*shown);
    }
    startWaitingDecode();
    if (!keyWorkPending())
        idle.start();
}

void LetterDisplay::aheadDecoded(const DecodeOutcome &outcome)
{
    if (outcome.decoded) {
        pictures.insert(outcome.request.file, outcome.request.identity, outcome.request.area,
                        outcome.picture);
        emit decoded(outcome.request.file, true);
    }
    const std::optional<PendingKey> pending = std::exchange(aheadDecoderFor, std::nullopt);
    if (pending && pending->key == latestKey) {
        // a quick picture the header check passed over is decoded for its key after all
        std::optional<PictureShown> shown;
        if (outcome.decoded)
            shown = resume(*pending, outcome);
        else
            shown = decodeFor(*pending, outcome.request.file, Exist(outcome.request.file));
        if (shown)
            emit pictureReady(*shown);
    }
    if (!keyWorkPending() && !idle.isActive())
        decodeAhead();
}

bool LetterDisplay::keyWorkPending() const
{
    return waiting || aheadDecoderFor ||
           std::any_of(keyLanes.begin(), keyLanes.end(),
                       [](const KeyLane &lane) { return lane.decoder.isBusy(); });
}

void LetterDisplay::decodeAhead()
{
    // keys come first: the decode ahead goes on when they leave the program idle again
    if (keyWorkPending() || aheadDecoder.isBusy())
        return;
    const std::optional<FileIdentity> scanned = identityOf(folder.path());
    if (scanned != folderScanned) {
        folderScanned = scanned;
        toDecodeAhead = scanned ? folder.filesKeysOpen(codePage) : QStringList();
    }
    const qsizetype pictureBytes = qsizetype(area.width()) * area.height() * 4;
    while (!toDecodeAhead.isEmpty() && pictures.hasRoomFor(pictureBytes)) {
        const QString file = toDecodeAhead.takeFirst();
        FileHandle handle = Exist(file);
        const std::optional<FileIdentity> identity = identityOf(handle);
        if (!identity || pictures.contains(file, *identity, area))
            continue;
        aheadDecoder.start({file, *identity, area}, std::move(handle), true);
        return;
    }
}

FileHandle LetterDisplay::Exist(const QString &file)
{
    return openRegularFile(file);
}
