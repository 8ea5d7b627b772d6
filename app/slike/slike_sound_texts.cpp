// SPDX-License-Identifier: GPL-3.0-or-later
#include "slike_sound_texts.h"

#include "slike_texts.h"

#include "slike/printable_name.h"
#include "slike/sound_maker.h"
#include "texts/numbers.h"
#include "texts/sound_texts.h"

#include <QFileInfo>

namespace slike_sound_texts {

namespace {

// Builds the Slovenian lines about sounds as strings and prints nothing itself; there is no shared
// state and no order of calls to keep. Sentences about sounds are worded here, while outcomes that
// read the same for pictures are passed on to slike_texts. Reasons arrive as detail strings or
// errno values and become clauses that fit after "ker". File names go through printableName before
// they enter a sentence.
QString detailWords(const QString &detail)
{
    // The constants are compared first because soundTexts::because gets whatever is left over. An
    // empty detail counts as a sound in no known form, so because is never asked about an empty
    // string from here.
    if (detail == soundDetail::silent)
        return QStringLiteral("je posnetek tih, glasu v njem ni");
    if (detail == soundDetail::encoder)
        return QStringLiteral("zapis v Ogg Vorbis ni uspel");
    if (detail.isEmpty())
        return QStringLiteral("to ni zvok v znani obliki");
    return soundTexts::because(detail);
}

} // namespace

QString noSoundFor(const QString &argument, const QString &letter)
{
    // "empty" is the word make accepts for the placeholder picture, so it gets an answer of its
    // own here instead of being called an unknown letter.
    if (letter == QStringLiteral("empty"))
        return QStringLiteral("%1: zvoka za tipke brez lastnega zvoka ni; takšna tipka je tiha")
            .arg(printableName(argument));
    return slike_texts::unknownLetter(argument, letter);
}

QString made(const QString &source, const MakeOutcome &outcome)
{
    const QString line = slike_texts::made(source, outcome.target);
    // The 6 seconds are written into the text and not taken from the outcome, so the text has to
    // change together with the length at which sounds are cut.
    if (outcome.detail == soundDetail::shortened)
        return line + QStringLiteral(" (skrajšano na prvih 6 sekund)");
    return line;
}

QString notMade(const QString &source, const MakeOutcome &outcome)
{
    // A made sound goes to this namespace's made, not the one in slike_texts, so that the note
    // about shortening is kept.
    if (outcome.result == MakeResult::Made)
        return made(source, outcome);
    // Caught before the handover below because slike_texts words a refusal from outcome.problem
    // and speaks of a picture; a sound's reason is in outcome.detail. Exists and CannotWrite read
    // the same for both and are passed on.
    if (outcome.result == MakeResult::SourceRefused)
        return QStringLiteral("%1: iz tega ni mogoče narediti zvoka, ker %2")
            .arg(printableName(source), detailWords(outcome.detail));
    return slike_texts::notMade(source, outcome);
}

QString keyPlaysAlready(const QString &target, const QString &played)
{
    // The folder beside the file now played: for "/a/b.ogg" it is "/a/" followed by
    // displacedSoundsFolder. Only the string is taken apart, so the file need not exist.
    const QString aside = QFileInfo(played).path() + u'/' + displacedSoundsFolder;
    // All three names go into one arg call, which fills the markers in a single pass: %2 may stand
    // twice, and a "%3" inside a file name stays as it is.
    return QStringLiteral("%1: zvok te črke je že %2, zato novega ne bi bilo slišati; dodajte "
                          "--force, da ga zamenja (%2 se premakne v %3)")
        .arg(printableName(target), printableName(played), printableName(aside));
}

QString movedAside(const MovedAside &moved)
{
    return QStringLiteral("  prejšnji zvok %1 je zdaj %2; program ga ne predvaja več")
        .arg(printableName(moved.from), printableName(moved.to));
}

QString stillPlayed(const QString &target, const QString &played, int errorNumber)
{
    // Zero means that no move was tried, so the line offers --force; any other value is the errno
    // of a move that failed, and --force is not suggested.
    if (errorNumber == 0)
        return QStringLiteral("%1 je zapisan, a tipka predvaja %2; dodajte --force, da ga zamenja")
            .arg(printableName(target), printableName(played));
    return QStringLiteral("%1 je zapisan, a tipka še predvaja %2: premakniti ga ni mogoče, ker %3")
        .arg(printableName(target), printableName(played), slike_texts::writeFailure(errorNumber));
}

QString soundHeading()
{
    return QStringLiteral("Zvok");
}

QString keySound(const QString &file)
{
    return file.isEmpty() ? QStringLiteral("tiho") : QStringLiteral("zvok ") + printableName(file);
}

QString refusedKeySound(const QString &file, const QString &detail)
{
    // Only an empty detail is replaced by a sentence; any other is printed as it comes, without
    // soundTexts::because.
    return QStringLiteral("tiho (%1: %2)")
        .arg(printableName(file),
             detail.isEmpty() ? QStringLiteral("to ni zvok v znani obliki") : detail);
}

// One line of the list that problems builds, without the dash or a line break. Inside the body the
// name problem means the parameter, not this function.
static QString problem(const SoundProblem &problem)
{
    const QString file = printableName(problem.file);
    switch (problem.kind) {
    case SoundProblemKind::CannotPlay:
        return QStringLiteral("%1: program ga ne predvaja in je tipka tiha, ker %2")
            .arg(file, problem.detail.isEmpty() ? QStringLiteral("to ni zvok v znani obliki")
                                                : soundTexts::because(problem.detail));
    // Both limits are part of the sentence, while the measured values are filled in with one
    // decimal. The limits here must follow those the check uses.
    case SoundProblemKind::TooLoud:
        return QStringLiteral("%1: zvok je glasnejši od −23 LUFS ali sega nad −1 dBTP (%2 LUFS, "
                              "%3 dBTP); program ga predvaja tišje. Pripravite ga z ukazom "
                              "bigletters-slike make.")
            .arg(file, texts::figure(problem.integratedLufs, 1),
                 texts::figure(problem.truePeakDbtp, 1));
    case SoundProblemKind::Silent:
        return QStringLiteral("%1: v njem ni glasu").arg(file);
    // Leaves the switch for the sentence below, which also answers a kind outside the enum, so a
    // string is returned in every case.
    case SoundProblemKind::NoKey:
        break;
    }
    return QStringLiteral("%1: tega zvoka ne predvaja nobena tipka").arg(file);
}

QString problems(const SoundReport &sounds)
{
    if (sounds.problems.isEmpty())
        return QStringLiteral("Z zvoki v %1 ni težav.").arg(printableName(sounds.folder));
    // Each problem brings its own line break in front, so the text ends without one and the caller
    // adds it.
    QString text = QStringLiteral("Težave z zvoki v %1:").arg(printableName(sounds.folder));
    for (const SoundProblem &each : sounds.problems)
        text += QStringLiteral("\n- ") + problem(each);
    return text;
}

QString walkHeading(const QString &soundFolder, int letters, int skippedAsRecorded)
{
    QString heading = QStringLiteral("Snemanje glasov v %1: %2. Pri vsaki povejte črko in "
                                     "besedo, ko se izpiše »Snemam«.")
                          .arg(printableName(soundFolder), texts::letters(letters));
    // The arg belongs to the added sentence alone; the heading, with the folder's name already in
    // it, is not searched for markers again.
    if (skippedAsRecorded > 0)
        heading += QStringLiteral(" Že posnetih črk (%1) ne ponujam.").arg(skippedAsRecorded);
    return heading;
}

QString letterPrompt(int number, int all, QChar letter, const QString &word, const QString &spoken,
                     bool recordedBefore)
{
    // For number 3 of 25 and the letter č this gives "[3/25]  Č č".
    QString prompt =
        QStringLiteral("[%1/%2]  %3 %4").arg(number).arg(all).arg(letter.toUpper(), letter);
    // Without a word there is nothing to recite, so spoken is left out too, even if it is not
    // empty.
    if (!word.isEmpty())
        prompt += QStringLiteral("  —  %1\nRecite: »%2«").arg(word, spoken);
    if (recordedBefore)
        prompt += QStringLiteral("\n(Za to črko posnetek že obstaja; novi ga zamenja.)");
    return prompt;
}

QString countdown(int second)
{
    // Ends in a space and not in a line break, so that the seconds can follow one another on one
    // line.
    return QStringLiteral("%1 … ").arg(second);
}

QString recordingNow()
{
    return QStringLiteral("● Snemam …");
}

QString playingBack(double seconds)
{
    return QStringLiteral("Predvajam posnetek (%1 s) …").arg(texts::figure(seconds, 1));
}

QString noVoiceHeard()
{
    return QStringLiteral("Glasu ni bilo slišati. Je mikrofon vklopljen?");
}

QString choices(bool canKeep)
{
    // Enter is offered only when there is a recording that can be kept. The letters p, s and q are
    // just text here and must match what the code reading the answer accepts.
    if (canKeep)
        return QStringLiteral("[Enter] obdrži   [p] ponovi   [s] preskoči   [q] končaj");
    return QStringLiteral("[p] ponovi   [s] preskoči   [q] končaj");
}

QString deviceProblem(const QString &problem)
{
    // The codes are matched as exact strings. Any other code, an empty one included, ends at the
    // last sentence, which is about playback; a new microphone code therefore needs a case of its
    // own here.
    if (problem == QStringLiteral("no-microphone"))
        return QStringLiteral("mikrofona ni; priključite ga ali ga izberite v nastavitvah zvoka");
    if (problem == QStringLiteral("microphone-failed") ||
        problem == QStringLiteral("microphone-silent"))
        return QStringLiteral("z mikrofona ni mogoče snemati");
    if (problem == QStringLiteral("no-speaker"))
        return QStringLiteral("zvočnikov ni; posnetka ni mogoče predvajati");
    return QStringLiteral("posnetka ni mogoče predvajati");
}

QString kept(const QString &file)
{
    return QStringLiteral("Shranjeno: %1").arg(printableName(file));
}

QString notKept(const QString &file, int errorNumber)
{
    // errorNumber is an errno, and writeFailure gives it as a clause without a full stop, made to
    // follow "ker".
    return QStringLiteral("%1: ni mogoče zapisati, ker %2")
        .arg(printableName(file), slike_texts::writeFailure(errorNumber));
}

QString summary(int kept, int skipped)
{
    return QStringLiteral("Posnetih črk: %1, preskočenih: %2.").arg(kept).arg(skipped);
}

} // namespace slike_sound_texts
