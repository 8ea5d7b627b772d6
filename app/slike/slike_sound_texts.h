// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "slike/picture_maker.h"
#include "slike/sound_check.h"

#include <QString>

// The words bigletters-slike shows about sounds, in Slovenian.
namespace slike_sound_texts {

// make
QString noSoundFor(const QString &argument, const QString &letter);
QString made(const QString &source, const MakeOutcome &outcome);
QString notMade(const QString &source, const MakeOutcome &outcome);

// check
QString soundHeading();
QString keySound(const QString &file); // the sound column of a key's row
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
