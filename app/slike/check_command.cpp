// SPDX-License-Identifier: GPL-3.0-or-later
// check: the folder's report as a table for people or as JSON for programs.
#include "commands.h"
#include "slike_sound_texts.h"
#include "slike_texts.h"

#include "letter_display/letter.h"
#include "slike/family_folder.h"
#include "slike/folder_check.h"
#include "slike/printable_name.h"
#include "slike/sound_check.h"
#include "slike/sound_maker.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <cstdio>

namespace {

// Checks one picture folder and the sound folder beside it, and writes the result to standard
// output as a JSON document or a text table. runCheck reads the arguments, gets one report from
// checkFolder and one from checkSoundFolder, and hands both to asJson or printTable. The reports
// are read side by side by index: the sound check is given the keys of the picture report in their
// order, so entry i of both lists concerns the same key. The functions that turn enum values into
// fixed strings serve the JSON form, while the table takes its wording from slike_texts and
// slike_sound_texts.
QString outcomeKey(KeyOutcome shows)
{
    switch (shows) {
    case KeyOutcome::OwnPicture:
        return QStringLiteral("own");
    case KeyOutcome::Placeholder:
        return QStringLiteral("placeholder");
    case KeyOutcome::Nothing:
        break;
    }
    return QStringLiteral("nothing");
}

// Scripts match on these strings, so changing one breaks its readers. With no default label, a
// compiler that warns about unhandled enum values can point out a newly added kind; until it gets
// a case, such a kind comes out as an empty string.
QString problemKindKey(FolderProblemKind kind)
{
    switch (kind) {
    case FolderProblemKind::FolderUnreadable:
        return QStringLiteral("folder-unreadable");
    case FolderProblemKind::MissingPlaceholder:
        return QStringLiteral("missing-placeholder");
    case FolderProblemKind::Refused:
        return QStringLiteral("refused");
    case FolderProblemKind::Cut:
        return QStringLiteral("cut");
    case FolderProblemKind::NoKey:
        return QStringLiteral("no-key");
    case FolderProblemKind::OtherNormalisation:
        return QStringLiteral("other-normalisation");
    case FolderProblemKind::DiffersOnlyInCase:
        return QStringLiteral("differs-only-in-case");
    case FolderProblemKind::DanglingLink:
        return QStringLiteral("dangling-link");
    case FolderProblemKind::Incomplete:
        return QStringLiteral("incomplete");
    }
    return QString();
}

// None gives a null string. The callers for a key's own picture and for the placeholder test for
// None first and leave the field out. The string for UnknownFormat is "not-a-picture", so it
// cannot be derived from the enumerator's name.
QString reasonKey(PictureProblem problem)
{
    switch (problem) {
    case PictureProblem::None:
        return QString();
    case PictureProblem::NoArea:
        return QStringLiteral("no-area");
    case PictureProblem::Missing:
        return QStringLiteral("missing");
    case PictureProblem::NoPermission:
        return QStringLiteral("no-permission");
    case PictureProblem::NotARegularFile:
        return QStringLiteral("not-a-regular-file");
    case PictureProblem::CannotOpen:
        return QStringLiteral("cannot-open");
    case PictureProblem::UnknownFormat:
        return QStringLiteral("not-a-picture");
    case PictureProblem::Damaged:
        return QStringLiteral("damaged");
    case PictureProblem::TooLarge:
        return QStringLiteral("too-large");
    case PictureProblem::Unreadable:
        return QStringLiteral("unreadable");
    }
    return QString();
}

QJsonObject asJson(const FolderProblem &problem)
{
    QJsonObject object{{"kind", problemKindKey(problem.kind)}, {"file", problem.file}};
    if (problem.kind == FolderProblemKind::Refused) {
        object.insert("reason", reasonKey(problem.refusal));
        object.insert("detail", problem.detail);
    }
    // The four sizes exist only on a "cut" problem, so a reader has to look at "kind" before
    // asking for them.
    if (problem.kind == FolderProblemKind::Cut) {
        object.insert("width", problem.size.width());
        object.insert("height", problem.size.height());
        object.insert("shownWidth", problem.shown.width());
        object.insert("shownHeight", problem.shown.height());
    }
    // The field is left out when there are no other files, rather than written as an empty array.
    if (!problem.others.isEmpty())
        object.insert("others", QJsonArray::fromStringList(problem.others));
    return object;
}

// NoKey leaves the switch and shares the final return, so "no-key" is also the answer for a value
// without a case, unlike problemKindKey, which falls back to an empty string.
QString soundProblemKey(SoundProblemKind kind)
{
    switch (kind) {
    case SoundProblemKind::CannotPlay:
        return QStringLiteral("cannot-play");
    case SoundProblemKind::TooLoud:
        return QStringLiteral("too-loud");
    case SoundProblemKind::Silent:
        return QStringLiteral("silent");
    case SoundProblemKind::NoKey:
        break;
    }
    return QStringLiteral("no-key");
}

QJsonObject asJson(const SoundProblem &problem)
{
    QJsonObject object{{"kind", soundProblemKey(problem.kind)}, {"file", problem.file}};
    if (!problem.detail.isEmpty())
        object.insert("detail", problem.detail);
    if (problem.kind == SoundProblemKind::TooLoud) {
        object.insert("integratedLufs", problem.integratedLufs);
        object.insert("truePeakDbtp", problem.truePeakDbtp);
    }
    return object;
}

// "sound" is the file the key plays, absent when it is silent, as it always was; a file the
// program refuses is no longer given as "sound" but as "refusedSound", in the form of the
// problem it is, so that a script reading "sound" learns the truth without knowing of refusals
void insertSound(QJsonObject &key, const KeySoundVerdict &sound)
{
    // "says" depends on the played file alone. A key with a refused file and no other to play
    // therefore reads "silent" and carries "refusedSound" as well.
    key.insert("says", sound.file.isEmpty() ? QStringLiteral("silent") : QStringLiteral("sound"));
    if (!sound.file.isEmpty())
        key.insert("sound", sound.file);
    if (!sound.refused.isEmpty())
        key.insert("refusedSound", asJson(SoundProblem{SoundProblemKind::CannotPlay, sound.refused,
                                                       sound.refusal}));
}

// The object is complete even when the folder does not exist: "exists" is then false, and the
// other two fields are still there.
QJsonObject soundsAsJson(const SoundReport &sounds)
{
    QJsonArray problems;
    for (const SoundProblem &problem : sounds.problems)
        problems.append(asJson(problem));
    return {{"folder", sounds.folder}, {"exists", sounds.folderExists}, {"problems", problems}};
}

QByteArray asJson(const FolderReport &report, const SoundReport &sounds)
{
    QJsonArray keys;
    for (qsizetype i = 0; i < report.keys.size(); ++i) {
        const KeyVerdict &key = report.keys.at(i);
        QJsonObject object{{"key", QString(key.key)}, {"shows", outcomeKey(key.shows)}};
        if (!key.file.isEmpty())
            object.insert("file", key.file);
        // Relies on both lists having the same length and order. A SoundReport made from another
        // key list would pair the wrong sounds with the keys or index past the end.
        insertSound(object, sounds.keys.at(i));
        // Written independently of "shows": whenever the report has a problem with the key's own
        // picture, the reason is given, whatever the key ends up showing.
        if (key.ownPicture != PictureProblem::None)
            object.insert("ownPicture", reasonKey(key.ownPicture));
        keys.append(object);
    }
    QJsonArray problems;
    for (const FolderProblem &problem : report.problems)
        problems.append(asJson(problem));
    // "shows" is a boolean here, while in the entries of "keys" it is one of the strings from
    // outcomeKey.
    QJsonObject placeholder{{"file", placeholderFileName()},
                            {"shows", report.placeholder == PictureProblem::None}};
    if (report.placeholder != PictureProblem::None)
        placeholder.insert("problem", reasonKey(report.placeholder));
    // QJsonObject keeps its members sorted by name, so the order written here does not set the
    // order in the output.
    const QJsonObject root{{"folder", report.folder},
                           {"allLettersShown", report.allLettersShown()},
                           {"keys", keys},
                           {"placeholder", placeholder},
                           {"problems", problems},
                           {"sounds", soundsAsJson(sounds)}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// A refused file takes precedence over the played one: if both are set, the column tells of the
// refusal, whereas the JSON form gives both.
QString soundColumn(const KeySoundVerdict &sound)
{
    if (!sound.refused.isEmpty())
        return slike_sound_texts::refusedKeySound(sound.refused, sound.refusal);
    return slike_sound_texts::keySound(sound.file);
}

void printTable(const FolderReport &report, const SoundReport &sounds)
{
    QTextStream out(stdout);
    // 7, 19 and 15 are the widths of the key, outcome and file columns used in the rows below.
    // Padding the heading to their sum, 41, puts the sound heading above its column, so a width
    // changed in one place must change in the other. leftJustified does not cut, so a file name
    // longer than 15 pushes its sound to the right.
    out << slike_texts::folderHeading(report.folder) << "\n\n"
        << (sounds.folderExists ? slike_texts::tableHeading().leftJustified(7 + 19 + 15) +
                                      slike_sound_texts::soundHeading()
                                : slike_texts::tableHeading())
        << '\n';
    for (qsizetype row = 0; row < report.keys.size(); ++row) {
        const KeyVerdict &key = report.keys.at(row);
        const QString file =
            key.file.isEmpty() ? slike_texts::nothingShown() : printableName(key.file);
        out << QString(key.key).leftJustified(7)
            << slike_texts::outcome(key.shows).leftJustified(19);
        // a folder without sounds keeps the table it always had
        if (sounds.folderExists)
            out << file.leftJustified(15) << soundColumn(sounds.keys.at(row));
        else
            out << file;
        out << '\n';
    }
    out << '\n' << slike_texts::placeholderRow(placeholderFileName(), report.placeholder) << "\n\n";
    if (report.problems.isEmpty()) {
        out << slike_texts::noProblems() << '\n';
    } else {
        out << slike_texts::problemsHeading() << '\n';
        for (const FolderProblem &problem : report.problems)
            out << "- " << slike_texts::problem(problem) << '\n';
    }
    if (sounds.folderExists)
        out << '\n' << slike_sound_texts::problems(sounds) << '\n';
    out << '\n' << slike_texts::verdict(report.allLettersShown()) << '\n';
}

} // namespace

int runCheck(const QStringList &arguments, const QSize &area)
{
    bool json = false;
    QString folder;
    bool folderGiven = false;
    // --json may stand before or after the folder. A second folder or any other argument starting
    // with a dash ends the command before a folder is looked at. The separate folderGiven flag
    // makes an empty argument count as a given folder instead of being replaced by the family's.
    for (const QString &argument : arguments) {
        if (argument == QStringLiteral("--json"))
            json = true;
        else if (argument.startsWith(u'-') || folderGiven)
            return badUsage(slike_texts::unexpectedArgument(argument));
        else
            folder = argument, folderGiven = true;
    }
    // without a folder, the family's, which the launcher shows
    if (!folderGiven)
        folder = familyFolder().pictures;
    // Done before both checks, because the sound folder's path is derived from this same string.
    folder = withoutTrailingSlashes(folder);

    const FolderReport report = checkFolder(folder, area);
    QList<QChar> keys;
    for (const KeyVerdict &key : report.keys)
        keys.append(key.key);
    const SoundReport sounds = checkSoundFolder(soundFolderBeside(folder), keys);
    // toJson escapes control characters, so no zero byte can end fputs early, and the indented
    // form already ends with a newline.
    if (json)
        std::fputs(asJson(report, sounds).constData(), stdout);
    else
        printTable(report, sounds);
    // Both conditions must hold. With every letter shown but one sound refused, the status is
    // SomethingWrong, in the table form and the JSON form alike.
    return report.allLettersShown() && sounds.nothingRefused() ? AllShown : SomethingWrong;
}
