// SPDX-License-Identifier: GPL-3.0-or-later
// A key's way to its picture where the folder is watched: no call to the file system at the key.
#include "letter_display.h"

#include <cerrno>

std::optional<PictureShown> LetterDisplay::fromWatch(const PendingKey &key)
{
    if (const std::optional<FileChangeWatch::Known> known = watch->known(key.file)) {
        if (!known->state)
            return unopened(key, OpenError::Missing,
                            FileHandle(OpenError::Missing, ENOENT).errorString());
        if (const std::optional<LoadedPicture> cached =
                pictures.find(key.file, *known->state, area)) {
            // shown at once: whatever still decodes for an older key is of no use now
            decoders.overtakeKeys();
            note(key.key, "cached", key.file);
            return resume(key,
                          PictureOutcome{{key.file, *known->state, area}, true, *cached, false});
        }
    }
    // the worker opens it, compares it with the state the cache holds, and decodes it if need be
    note(key.key, "decode", key.file);
    pending = key;
    decoders.openForKey(key.key, {key.file, {}, area}, heldUnlessChanged(key.file), watch);
    return std::nullopt;
}

std::optional<PictureShown> LetterDisplay::unopened(const PendingKey &key, OpenError error,
                                                    const QString &detail)
{
    const PictureProblem problem = problemOf(FileHandle(error));
    if (error == OpenError::Missing)
        note(key.key, "missing", key.file);
    if (key.stage == Stage::Placeholder)
        return noPlaceholder(key.ownProblem, problem, detail);
    if (error == OpenError::Missing && key.exactOf)
        return missingExactName(*key.exactOf);
    return placeholder(problem);
}

std::optional<PictureShown> LetterDisplay::afterOpening(const PendingKey &key,
                                                        const PictureOutcome &outcome)
{
    const QString &file = outcome.request.file;
    if (outcome.openError != OpenError::None)
        return unopened(key, outcome.openError, outcome.openErrorText);
    if (outcome.unidentified) {
        note(key.key, "unreadable", file);
        const LoadedPicture unreadable{QImage(), PictureProblem::Unreadable, outcome.openErrorText};
        return resume(key, PictureOutcome{{file, {}, area}, true, unreadable, false});
    }
    if (outcome.decoded)
        return resume(key, outcome);
    // passed over, in the state the cache holds, unless it was put out since or the file is one
    // too quick to decode ahead
    if (const std::optional<LoadedPicture> cached =
            pictures.find(file, outcome.request.identity, area)) {
        note(key.key, "cached", file);
        return resume(key, PictureOutcome{outcome.request, true, *cached, false});
    }
    return fromWatch(key);
}

void LetterDisplay::settle(const PictureOutcome &outcome)
{
    if (!outcome.ticket)
        return;
    if (outcome.openError == OpenError::Missing)
        watch->settle(*outcome.ticket, std::nullopt);
    else if (outcome.openError == OpenError::None && !outcome.unidentified)
        watch->settle(*outcome.ticket, outcome.request.identity);
}

bool LetterDisplay::knownAndKept(const QString &file)
{
    if (!watched())
        return false;
    const std::optional<FileChangeWatch::Known> known = watch->known(file);
    return known && (!known->state || pictures.contains(file, *known->state, area));
}

std::optional<FileIdentity> LetterDisplay::heldUnlessChanged(const QString &file)
{
    // a file the watch saw change is decoded again even where its state looks the same: on a
    // clock of whole seconds, a rewrite in place within the second may keep its size and times
    if (watched() && watch->changedSinceSettled(file))
        return std::nullopt;
    return pictures.heldState(file, area);
}
