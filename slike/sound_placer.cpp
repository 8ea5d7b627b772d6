// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound_placer.h"

#include "sound/sound_folder.h"

#include <QFileInfo>

#include <cerrno>

namespace {

// more than a folder of one letter's names in every case, extension and normalisation holds:
// a folder another program keeps filling ends the moves rather than the tool
constexpr int mostMoves = 64;

} // namespace

// The dot has to be at index 1, so "h.ogg" gives h and H, while "ab.ogg", ".ogg" and "h" give
// nothing. A letter that is its own capital, as in "5.ogg", gives one key rather than the same key
// twice.
QList<QChar> keysOfSound(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot != 1)
        return {};
    const QChar letter = name.at(0);
    const QChar capital = letter.toUpper();
    return capital == letter ? QList<QChar>{letter} : QList<QChar>{letter, capital};
}

std::optional<QString> soundOtherThan(SoundFolder &folder, const QList<QChar> &keys,
                                      const QString &path)
{
    // Listed afresh on each call, because placeKeySound has just written or moved a file when it
    // asks.
    folder.listNow();
    for (const QChar key : keys)
        if (const std::optional<QString> played = folder.soundOf(key); played && *played != path)
            return played;
    return std::nullopt;
}

KeySoundPlacement placeKeySound(const QString &soundFolder, const QString &name,
                                const QByteArray &bytes, bool replace, bool moveShadows)
{
    // Written before anything is moved, so a failed write leaves the old sounds where the keys
    // find them.
    KeySoundPlacement placement{placeFile(soundFolder, name, bytes, replace), {}, {}, 0};
    if (placement.placed.result != PlaceResult::Placed)
        return placement;
    SoundFolder folder(soundFolder);
    const QString path = folder.path() + u'/' + name;
    const QList<QChar> keys = keysOfSound(name);
    for (int moves = 0;; ++moves) {
        const std::optional<QString> other = soundOtherThan(folder, keys, path);
        if (!other)
            return placement;
        // Set before the move is tried, so each early return below already names the file that
        // stands in the way; it is cleared only once that file has moved.
        placement.stillPlayed = *other;
        if (!moveShadows)
            return placement;
        // After 64 moves a further file found is left in place and reported with EAGAIN.
        if (moves == mostMoves) {
            placement.moveErrorNumber = EAGAIN;
            return placement;
        }
        const AsideOutcome aside =
            moveAside(soundFolder, QFileInfo(*other).fileName(), QString(displacedSoundsFolder));
        if (aside.result != PlaceResult::Placed) {
            placement.moveErrorNumber = aside.errorNumber;
            return placement;
        }
        placement.movedAside.append(
            {*other, soundFolder + u'/' + displacedSoundsFolder + u'/' + aside.name});
        placement.stillPlayed.clear();
    }
}
