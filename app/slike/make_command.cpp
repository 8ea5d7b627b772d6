// SPDX-License-Identifier: GPL-3.0-or-later
// make: ready files for the picture folder from ordinary photos and pictures.
#include "commands.h"
#include "reporter.h"
#include "slike_sound_texts.h"
#include "slike_texts.h"

#include "slike/family_folder.h"
#include "slike/make_request.h"
#include "slike/pending_file.h"
#include "slike/picture_maker.h"
#include "slike/sound_maker.h"

#include <QHash>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <exception>
#include <new>
#include <optional>

#include <unistd.h>

namespace {

// what the signal handler writes, made before it is installed: a handler may only call what
// is async-signal-safe, so it cannot build the line itself
QByteArray interruptedLine;

// Ctrl+C or SIGTERM: whatever decoder runs, the half-made file goes and make ends now
extern "C" void onInterrupt(int)
{
    pending_file::removeFromSignalHandler();
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, interruptedLine.constData(),
                                                     static_cast<size_t>(interruptedLine.size()));
    ::_exit(InterruptedByUser);
}

void catchInterrupt()
{
    interruptedLine = "\r\x1b[K" + reporter::lineBytes(slike_texts::interrupted());
    if (!::isatty(STDERR_FILENO))
        interruptedLine = reporter::lineBytes(slike_texts::interrupted());
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

struct Options
{
    bool overwrite = false;
    QString folder;
    QStringList sources;
    QString wrong; // the argument that is out of place, if any
};

Options parseOptions(const QStringList &arguments)
{
    Options options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QStringLiteral("--force"))
            options.overwrite = true;
        else if (argument == QStringLiteral("--into") && i + 1 < arguments.size())
            options.folder = arguments.at(++i);
        else if (argument.startsWith(QStringLiteral("--into=")))
            options.folder = argument.mid(7);
        else if (argument == QStringLiteral("--"))
            options.sources += arguments.mid(i + 1), i = arguments.size();
        else if (argument.startsWith(u'-'))
            return Options{false, {}, {}, argument};
        else
            options.sources.append(argument);
    }
    return options;
}

// a voice memo: to Zvoki beside the pictures; made only when the letter's keys play it
bool makeOneSound(const MakeRequest &request, const Options &options, int number, int all)
{
    reporter::progress(slike_texts::progress(number, all, request.source, request.target));
    const SoundMade made = makeSound(request, soundFolderBeside(options.folder), options.overwrite);
    reporter::clearProgress();
    const MakeOutcome &outcome = made.outcome;
    if (outcome.result == MakeResult::Made) {
        QTextStream out(stdout);
        out << slike_sound_texts::made(request.source, outcome) << Qt::endl;
        for (const MovedAside &moved : made.movedAside)
            out << slike_sound_texts::movedAside(moved) << Qt::endl;
        if (made.keyPlays.isEmpty())
            return true;
        reporter::tell(
            slike_sound_texts::stillPlayed(outcome.target, made.keyPlays, made.moveErrorNumber));
        return false;
    }
    if (outcome.result == MakeResult::Exists && !made.keyPlays.isEmpty())
        reporter::tell(slike_sound_texts::keyPlaysAlready(outcome.target, made.keyPlays));
    else
        reporter::tell(slike_sound_texts::notMade(request.source, outcome));
    return false;
}

// one source, whatever befalls it: its failure is told and the run goes on
bool makeOne(const MakeRequest &request, const Options &options, const QSize &area, int number,
             int all)
{
    if (isSoundTarget(request.target))
        return makeOneSound(request, options, number, all);
    reporter::progress(slike_texts::progress(number, all, request.source, request.target));
    MakeOutcome outcome{MakeResult::SourceRefused, options.folder + u'/' + request.target,
                        PictureProblem::Unreadable, 0, QString()};
    try {
        outcome = makePicture(request, options.folder, area, options.overwrite);
    } catch (const std::bad_alloc &) {
        outcome.problem = PictureProblem::TooLarge;
    } catch (const std::exception &) {
        outcome.problem = PictureProblem::Unreadable;
    }
    reporter::clearProgress();
    if (outcome.result == MakeResult::Made) {
        QTextStream(stdout) << slike_texts::made(request.source, outcome.target) << Qt::endl;
        return true;
    }
    reporter::tell(slike_texts::notMade(request.source, outcome));
    return false;
}

} // namespace

int runMake(const QStringList &arguments, const QSize &area)
{
    Options options = parseOptions(arguments);
    if (!options.wrong.isEmpty())
        return badUsage(slike_texts::unexpectedArgument(options.wrong));
    // without --into, the family's folder, which the launcher shows
    if (options.folder.isEmpty())
        options.folder = familyFolder().pictures;
    if (options.sources.isEmpty())
        return badUsage(slike_texts::missingArgument(QStringLiteral("VIR")));
    catchInterrupt();

    int status = AllShown;
    QList<std::optional<MakeRequest>> requests;
    QHash<QString, QList<qsizetype>> byTarget;
    for (const QString &argument : options.sources) {
        // a sound source is told from a picture by its content
        const bool sound = sourceKindOfArgument(argument) == SourceKind::Sound;
        const ParsedSource parsed = sound ? parseSoundSource(argument) : parseSource(argument);
        if (!parsed.request) {
            reporter::tell(sound ? slike_sound_texts::noSoundFor(argument, parsed.letter)
                                 : slike_texts::unknownLetter(argument, parsed.letter));
            status = SomethingWrong;
        } else {
            byTarget[parsed.request->target].append(requests.size());
        }
        requests.append(parsed.request);
    }
    // two sources for one file: neither is made, as make cannot know which was meant
    for (auto each = byTarget.cbegin(); each != byTarget.cend(); ++each) {
        if (each->size() < 2)
            continue;
        reporter::tell(slike_texts::twoSources(each.key(), requests.at(each->at(0))->source,
                                               requests.at(each->at(1))->source));
        for (const qsizetype index : *each)
            requests[index].reset();
        status = SomethingWrong;
    }
    for (qsizetype i = 0; i < requests.size(); ++i) {
        if (requests.at(i) &&
            !makeOne(*requests.at(i), options, area, int(i) + 1, int(requests.size())))
            status = SomethingWrong;
    }
    return status;
}
