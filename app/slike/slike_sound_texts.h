// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "slike/picture_maker.h"
#include "slike/sound_check.h"
#include "slike/sound_placer.h"

#include <QString>

// The words bigletters-slike shows about sounds, in Slovenian.
namespace slike_sound_texts {

// make
QString noSoundFor(const QString &argument, const QString &letter);
QString made(const QString &source, const MakeOutcome &outcome);
QString notMade(const QString &source, const MakeOutcome &outcome);
// the letter's keys play another file, which stopped make without --force
QString keyPlaysAlready(const QString &target, const QString &played);
// a file moved out of the way of a new sound, by make --force or posnemi
QString movedAside(const MovedAside &moved);
// made, but a key of the letter plays another file, which could not be moved (errorNumber), or
// was not (0)
QString stillPlayed(const QString &target, const QString &played, int errorNumber);

// check
QString soundHeading();
QString keySound(const QString &file); // the sound column of a key's row
// the sound column of a key whose file the program refuses, so that it is silent
QString refusedKeySound(const QString &file, const QString &detail);
QString problems(const SoundReport &sounds);

// posnemi
QString walkHeading(const QString &soundFolder, int letters, int skippedAsRecorded);
QString letterPrompt(int number, int all, QChar letter, const QString &word, const QString &spoken,
                     bool recordedBefore);
QString countdown(int second);
QString recordingNow();
QString playingBack(double seconds);
QString noVoiceHeard();
QString choices(bool canKeep);
QString deviceProblem(const QString &problem);
QString kept(const QString &file);
QString notKept(const QString &file, int errorNumber);
QString summary(int kept, int skipped);

} // namespace slike_sound_texts
