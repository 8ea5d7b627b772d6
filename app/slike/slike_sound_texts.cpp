// SPDX-License-Identifier: GPL-3.0-or-later
#include "slike_sound_texts.h"

#include "slike_texts.h"

#include "slike/sound_maker.h"

namespace slike_sound_texts {

namespace {

QString detailWords(const QString &detail)
{
    if (detail == soundDetail::silent)
        return QStringLiteral("posnetek je tih, glasu v njem ni");
    if (detail == soundDetail::encoder)
        return QStringLiteral("zapis v Ogg Vorbis ni uspel");
    return detail; // the decoder's own words
}

} // namespace

QString noSoundFor(const QString &argument, const QString &letter)
{
    if (letter == QStringLiteral("empty"))
        return QStringLiteral("%1: zvoka za tipke brez lastnega zvoka ni; takšna tipka je tiha")
            .arg(argument);
    return slike_texts::unknownLetter(argument, letter);
}

QString made(const QString &source, const MakeOutcome &outcome)
{
    const QString line = QStringLiteral("%1 → %2").arg(source, outcome.target);
    if (outcome.detail == soundDetail::shortened)
        return line + QStringLiteral(" (skrajšano na prvih 6 sekund)");
    return line;
}

QString notMade(const QString &source, const MakeOutcome &outcome)
{
    QString line;
    switch (outcome.result) {
    case MakeResult::Made:
        return made(source, outcome);
    case MakeResult::SourceUnreadable:
        line = QStringLiteral("%1: ni mogoče narediti zvoka").arg(source);
        if (!outcome.detail.isEmpty())
            line += QStringLiteral(" (%1)").arg(detailWords(outcome.detail));
        return line;
    case MakeResult::Exists:
    case MakeResult::CannotWrite:
    case MakeResult::Interrupted:
        return slike_texts::notMade(source, outcome);
    }
    return line;
}

} // namespace slike_sound_texts
