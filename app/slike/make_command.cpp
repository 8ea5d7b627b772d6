// SPDX-License-Identifier: GPL-3.0-or-later
// make: ready files for the picture folder from ordinary photos and pictures.
#include "commands.h"
#include "slike_sound_texts.h"
#include "slike_texts.h"

#include "slike/picture_maker.h"
#include "slike/sound_maker.h"

#include <QTextStream>

#include <cstdio>

#include <unistd.h>

int runMake(const QStringList &arguments, const std::atomic<bool> &interrupted)
{
    bool overwrite = false;
    QString folder;
    QStringList sources;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QStringLiteral("--force"))
            overwrite = true;
        else if (argument == QStringLiteral("--into") && i + 1 < arguments.size())
            folder = arguments.at(++i);
        else if (argument.startsWith(QStringLiteral("--into=")))
            folder = argument.mid(7);
        else if (argument == QStringLiteral("--"))
            sources += arguments.mid(i + 1), i = arguments.size();
        else if (argument.startsWith(u'-'))
            return badUsage(slike_texts::unexpectedArgument(argument));
        else
            sources.append(argument);
    }
    if (folder.isEmpty())
        return badUsage(slike_texts::missingArgument(QStringLiteral("--into MAPA")));
    if (sources.isEmpty())
        return badUsage(slike_texts::missingArgument(QStringLiteral("VIR")));

    QTextStream out(stdout);
    QTextStream err(stderr);
    // progress only where a person watches, on one line that is written over
    const bool onTerminal = ::isatty(STDERR_FILENO);
    int status = AllShown;
    for (qsizetype i = 0; i < sources.size(); ++i) {
        if (interrupted) {
            err << slike_texts::interrupted() << Qt::endl;
            return InterruptedByUser;
        }
        QString letter;
        // a voice memo goes to Zvoki beside the pictures, told from a picture by its content
        const bool sound = sourceKindOfArgument(sources.at(i)) == SourceKind::Sound;
        const std::optional<MakeRequest> request =
            sound ? parseSoundRequest(sources.at(i), letter) : parseRequest(sources.at(i), letter);
        if (!request) {
            err << (sound ? slike_sound_texts::noSoundFor(sources.at(i), letter)
                          : slike_texts::unknownLetter(sources.at(i), letter))
                << Qt::endl;
            status = SomethingWrong;
            continue;
        }
        if (onTerminal)
            err << '\r'
                << slike_texts::progress(int(i) + 1, int(sources.size()), request->source,
                                         request->target)
                << "\x1b[K" << Qt::flush;
        const MakeOutcome outcome =
            sound ? makeSound(*request, soundFolderBeside(folder), overwrite, interrupted)
                  : makePicture(*request, folder, overwrite, interrupted);
        if (onTerminal)
            err << "\r\x1b[K" << Qt::flush;
        if (outcome.result == MakeResult::Interrupted) {
            err << slike_texts::interrupted() << Qt::endl;
            return InterruptedByUser;
        }
        if (outcome.result == MakeResult::Made) {
            out << (sound ? slike_sound_texts::made(request->source, outcome)
                          : slike_texts::made(request->source, outcome.target))
                << Qt::endl;
        } else {
            err << (sound ? slike_sound_texts::notMade(request->source, outcome)
                          : slike_texts::notMade(request->source, outcome))
                << Qt::endl;
            status = SomethingWrong;
        }
    }
    return status;
}
