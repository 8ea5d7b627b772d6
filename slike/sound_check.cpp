// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound_check.h"

#include "platform/code_page.h"
#include "sound/loudness.h"
#include "sound/sound_decoder.h"
#include "sound/sound_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace {

// what rounding and the encoder's small overshoot leave: more than this is louder than made
constexpr double loudnessToleranceLu = 1.0;
constexpr double peakToleranceDb = 0.5;

// Gives the first problem found, or none for a good sound. The order matters: pcm and then
// loudness are dereferenced only once the tests before have shown them to be there.
std::optional<SoundProblem> judge(const QString &path, const QString &name)
{
    const DecodedSound decoded = decodeSound(path);
    if (!decoded.pcm)
        return SoundProblem{SoundProblemKind::CannotPlay, name, decoded.problem};
    const std::optional<Loudness> loudness = measureLoudness(*decoded.pcm);
    if (!loudness || loudness->silent())
        return SoundProblem{SoundProblemKind::Silent, name, {}};
    const LoudnessTarget target;
    // Either limit alone is enough. Were the loudness target -20, a file at -19.0 would still pass
    // and one at -18.9 would be too loud.
    if (loudness->integratedLufs > target.integratedLufs + loudnessToleranceLu ||
        loudness->truePeakDbtp > target.truePeakCeilingDbtp + peakToleranceDb)
        return SoundProblem{
            SoundProblemKind::TooLoud, name, {}, loudness->integratedLufs, loudness->truePeakDbtp};
    return std::nullopt;
}

} // namespace

bool SoundReport::nothingRefused() const
{
    // Only files that do not decode count; loud, silent or unplayed ones leave the answer true.
    for (const SoundProblem &problem : problems)
        if (problem.kind == SoundProblemKind::CannotPlay)
            return false;
    return true;
}

// Works in two passes: first a verdict for each key, judging the files found on the way, then a
// look through the folder for files that no key finds.
SoundReport checkSoundFolder(const QString &soundFolder, const QList<QChar> &keys)
{
    SoundReport report{soundFolder, QFileInfo(soundFolder).isDir(), {}, {}};
    SoundFolder folder(soundFolder);
    folder.listNow();
    // Kept by file name, so that a sound shared by several keys is decoded and reported once. Good
    // files are stored too, with an empty optional, which is why contains decides whether to
    // judge.
    QHash<QString, std::optional<SoundProblem>> judged;
    for (const QChar key : keys) {
        const std::optional<QString> path = folder.soundOf(key);
        const QString name = path ? QFileInfo(*path).fileName() : QString();
        if (path && !judged.contains(name)) {
            judged.insert(name, judge(*path, name));
            if (const auto &problem = judged.value(name))
                report.problems.append(*problem);
        }
        // a file that does not decode is no sound to the program: the key is silent
        const std::optional<SoundProblem> &problem = judged.value(name);
        // A key without a sound has an empty name, under which nothing was stored: it takes the
        // else branch and gets an empty file, meaning silence.
        if (problem && problem->kind == SoundProblemKind::CannotPlay)
            report.keys.append({key, {}, name, problem->detail});
        else
            report.keys.append({key, name, {}, {}});
    }
    // The keys have their verdicts even when the folder is missing; only the search for unplayed
    // files is skipped.
    if (!report.folderExists)
        return report;
    // Looked up by the code page and not by keys, so that a file is not reported merely because
    // the caller left its key out.
    QSet<QString> played;
    for (const QString &path : folder.filesKeysFind(CodePage::centralEuropean()))
        played.insert(QFileInfo(path).fileName());
    // QDir::System brings in broken symlinks and special files as well, so these are reported when
    // no key finds them; hidden files are not listed.
    const QStringList names =
        QDir(soundFolder).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QString &name : names)
        if (!played.contains(name))
            report.problems.append({SoundProblemKind::NoKey, name, {}});
    return report;
}
