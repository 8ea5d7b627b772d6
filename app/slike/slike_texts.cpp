// SPDX-License-Identifier: GPL-3.0-or-later
#include "slike_texts.h"

#include <QStringList>

namespace slike_texts {

QString usage()
{
    return QStringLiteral(
        "Uporaba:\n"
        "  bigletters-slike check [--json] [MAPA]\n"
        "      pove, katero sliko pokaže vsaka tipka in kaj je z mapo narobe (privzeto družinska\n"
        "      mapa s slikami, ki jo kaže bigletters-launch)\n"
        "  bigletters-slike make [--force] [--into MAPA] VIR...\n"
        "      iz fotografij in slik naredi datoteke za mapo; VIR je DATOTEKA (črka je prva\n"
        "      črka njenega imena) ali ČRKA=DATOTEKA; empty=DATOTEKA naredi nadomestno sliko;\n"
        "      brez --into v družinsko mapo s slikami\n"
        "Družinska mapa s slikami je podmapa Slike namizne mape za slike (xdg-user-dir\n"
        "PICTURES) ali ta mapa sama, kadar se imenuje Slike.\n");
}

QString badUsage(const QString &reason)
{
    return QStringLiteral("Napačna uporaba: %1.\n\n").arg(reason) + usage();
}

QString unexpectedArgument(const QString &argument)
{
    return QStringLiteral("»%1« tu ni na mestu").arg(argument);
}

QString missingArgument(const QString &what)
{
    return QStringLiteral("manjka %1").arg(what);
}

QString folderHeading(const QString &folder)
{
    return QStringLiteral("Mapa: %1").arg(folder);
}

QString tableHeading()
{
    return QStringLiteral("Tipka  Pokaže             Datoteka");
}

QString outcome(KeyOutcome shows)
{
    switch (shows) {
    case KeyOutcome::OwnPicture:
        return QStringLiteral("svojo sliko");
    case KeyOutcome::Placeholder:
        return QStringLiteral("nadomestno sliko");
    case KeyOutcome::Nothing:
        break;
    }
    return QStringLiteral("nič");
}

QString nothingShown()
{
    return QStringLiteral("(prazno polje)");
}

QString placeholderRow(const QString &file, PictureProblem problem)
{
    if (problem == PictureProblem::None)
        return QStringLiteral("Nadomestna slika %1 je v redu.").arg(file);
    return QStringLiteral("Nadomestne slike %1 ni mogoče pokazati: %2.").arg(file, reason(problem));
}

QString problemsHeading()
{
    return QStringLiteral("Težave:");
}

QString noProblems()
{
    return QStringLiteral("Težav ni.");
}

QString problem(const FolderProblem &problem)
{
    switch (problem.kind) {
    case FolderProblemKind::FolderUnreadable:
        return QStringLiteral("mape %1 ni ali je ni mogoče brati").arg(problem.file);
    case FolderProblemKind::MissingPlaceholder:
        return QStringLiteral("%1: nadomestne slike ni, tipke brez svoje slike ne pokažejo nič")
            .arg(problem.file);
    case FolderProblemKind::Refused: {
        QString line = QStringLiteral("%1: program je ne pokaže, ker %2")
                           .arg(problem.file, reason(problem.refusal));
        if (!problem.detail.isEmpty())
            line += QStringLiteral(" (%1)").arg(problem.detail);
        return line;
    }
    case FolderProblemKind::Cut: {
        const double percent = 100.0 * problem.shown.width() * problem.shown.height() /
                               (double(problem.size.width()) * problem.size.height());
        return QStringLiteral("%1: slika meri %2 × %3, vidi se le levi zgornji kot %4 × %5 (%6 %)")
            .arg(problem.file)
            .arg(problem.size.width())
            .arg(problem.size.height())
            .arg(problem.shown.width())
            .arg(problem.shown.height())
            .arg(QString::number(percent, 'f', percent < 10 ? 1 : 0));
    }
    case FolderProblemKind::NoKey:
        return QStringLiteral("%1: tega imena ne da nobena tipka").arg(problem.file);
    case FolderProblemKind::OtherNormalisation:
        return QStringLiteral("%1: črke imena so zapisane drugače, kot jih da tipkanje (kot %2)")
            .arg(problem.file, problem.others.join(QStringLiteral(", ")));
    case FolderProblemKind::DiffersOnlyInCase:
        return QStringLiteral("%1: od %2 se loči le po velikih in malih črkah ali zapisu črk; "
                              "mapa, ki jih ne loči (na primer na ključku USB), ju združi")
            .arg(problem.file, problem.others.join(QStringLiteral(", ")));
    }
    return problem.file;
}

QString verdict(bool allLettersShown)
{
    return allLettersShown ? QStringLiteral("Vse črke imajo svojo sliko.")
                           : QStringLiteral("Nekaj manjka ali je zavrnjeno.");
}

QString unknownLetter(const QString &argument, const QString &letter)
{
    return QStringLiteral("%1: »%2« ni črka, ki jo da tipka").arg(argument, letter);
}

QString progress(int done, int all, const QString &source, const QString &target)
{
    return QStringLiteral("[%1/%2] %3 → %4").arg(done).arg(all).arg(source, target);
}

QString made(const QString &source, const QString &target)
{
    return QStringLiteral("%1 → %2").arg(source, target);
}

QString notMade(const QString &source, const MakeOutcome &outcome)
{
    QString line;
    switch (outcome.result) {
    case MakeResult::Made:
        return made(source, outcome.target);
    case MakeResult::SourceUnreadable:
        line = QStringLiteral("%1: ni mogoče prebrati kot sliko").arg(source);
        break;
    case MakeResult::Exists:
        line = QStringLiteral("%1 že obstaja; za prepis dodajte --force").arg(outcome.target);
        break;
    case MakeResult::CannotWrite:
        line = QStringLiteral("%1: ni mogoče zapisati").arg(outcome.target);
        break;
    case MakeResult::Interrupted:
        return interrupted();
    }
    if (!outcome.detail.isEmpty())
        line += QStringLiteral(" (%1)").arg(outcome.detail);
    return line;
}

QString interrupted()
{
    return QStringLiteral("Prekinjeno; nedokončane datoteke so pobrisane.");
}

QString reason(PictureProblem problem)
{
    switch (problem) {
    case PictureProblem::Missing:
        return QStringLiteral("datoteka ne obstaja");
    case PictureProblem::NoPermission:
        return QStringLiteral("ni dovoljenja za branje");
    case PictureProblem::NotARegularFile:
        return QStringLiteral("to ni navadna datoteka");
    case PictureProblem::CannotOpen:
    case PictureProblem::Unreadable:
        return QStringLiteral("je ni mogoče prebrati");
    case PictureProblem::UnknownFormat:
        return QStringLiteral("ni slika v znani obliki");
    case PictureProblem::Damaged:
        return QStringLiteral("je slika poškodovana");
    case PictureProblem::TooLarge:
        return QStringLiteral("je slika prevelika");
    case PictureProblem::NoArea:
    case PictureProblem::None:
        break;
    }
    return QStringLiteral("je ni mogoče pokazati");
}

} // namespace slike_texts
