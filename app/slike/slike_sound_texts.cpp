// SPDX-License-Identifier: GPL-3.0-or-later
#include "slike_sound_texts.h"

#include "slike_texts.h"

#include "slike/printable_name.h"
#include "slike/sound_maker.h"

namespace slike_sound_texts {

namespace {

QString detailWords(const QString &detail)
{
    if (detail == soundDetail::silent)
        return QStringLiteral("je posnetek tih, glasu v njem ni");
    if (detail == soundDetail::encoder)
        return QStringLiteral("zapis v Ogg Vorbis ni uspel");
    if (detail.isEmpty())
        return QStringLiteral("to ni zvok v znani obliki");
    return detail; // the decoder's own words
}

} // namespace

QString noSoundFor(const QString &argument, const QString &letter)
{
    if (letter == QStringLiteral("empty"))
        return QStringLiteral("%1: zvoka za tipke brez lastnega zvoka ni; takšna tipka je tiha")
            .arg(printableName(argument));
    return slike_texts::unknownLetter(argument, letter);
}

QString made(const QString &source, const MakeOutcome &outcome)
{
    const QString line = slike_texts::made(source, outcome.target);
    if (outcome.detail == soundDetail::shortened)
        return line + QStringLiteral(" (skrajšano na prvih 6 sekund)");
    return line;
}

QString notMade(const QString &source, const MakeOutcome &outcome)
{
    if (outcome.result == MakeResult::Made)
        return made(source, outcome);
    if (outcome.result == MakeResult::SourceRefused)
        return QStringLiteral("%1: iz tega ni mogoče narediti zvoka, ker %2")
            .arg(printableName(source), detailWords(outcome.detail));
    return slike_texts::notMade(source, outcome);
}

} // namespace slike_sound_texts
