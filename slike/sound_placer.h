// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "slike/folder_writer.h"

#include <QByteArray>
#include <QChar>
#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class SoundFolder;

// The subfolder of the sound folder that the sounds a new one displaced are moved to. A folder
// rather than a changed extension: the program reads no subfolder, the files keep the names
// they open by (Zvoki/stari/h.m4a plays in any player and goes back by one move), and check
// does not report each of them as a sound no key plays.
inline constexpr QLatin1StringView displacedSoundsFolder{"stari"};

// A file moved out of the way of a new sound, both as paths.
struct MovedAside
{
    QString from;
    QString to;
};

// What came of making a file the sound of its letter's keys.
struct KeySoundPlacement
{
    PlaceOutcome placed;          // writing the new file
    QList<MovedAside> movedAside; // in the order they were moved
    // a file one of the letter's keys plays instead of the new one, by the program's rules;
    // empty when both keys play the new one
    QString stillPlayed;
    int moveErrorNumber = 0; // why stillPlayed could not be moved aside; 0 where it was not tried

    bool keysPlayTheNewFile() const
    {
        return placed.result == PlaceResult::Placed && stillPlayed.isEmpty();
    }
};

// The keys that type the letter of a sound file's name "<letter>.<extension>": the letter as
// typed without Shift, and with it. None for any other name.
QList<QChar> keysOfSound(const QString &name);

// The file, by the program's own rules (SoundFolder::soundOf on a listing made now), that one
// of the keys plays other than the path; none where every key plays it.
std::optional<QString> soundOtherThan(SoundFolder &folder, const QList<QChar> &keys,
                                      const QString &path);

// Puts the bytes into the sound folder as name (placeFile: whole or not at all, never through
// a link, over a file of that name only with replace). Once the new file is in place, and only
// then, each file the letter's keys would play instead of it is, with moveShadows, moved into
// displacedSoundsFolder (moveAside: nothing is deleted or replaced there), one by one, asking
// the program's rules again after each move, until both keys play the new file. A move that
// fails ends it there: the files are all where they were or aside, the keys play one of them,
// and stillPlayed says which.
KeySoundPlacement placeKeySound(const QString &soundFolder, const QString &name,
                                const QByteArray &bytes, bool replace, bool moveShadows);
