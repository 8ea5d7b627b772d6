// SPDX-License-Identifier: GPL-3.0-or-later
#include "slike_texts.h"

#include "slike/printable_name.h"
#include "texts/numbers.h"
#include "texts/reasons.h"

#include <QStringList>

#include <cerrno>
#include <cstring>

namespace slike_texts {

namespace {

// Turns the results of check and make, and mistakes on the command line, into Slovenian text,
// which the functions return for the caller to print. Enum values pick a sentence, and reasons for
// refused pictures come from texts::reason in two forms: a statement to stand alone and a clause
// to follow "ker". Small builders feed larger ones, as usage does badUsage and writeFailure does
// notMade. Nothing is stored between calls. File names pass through printableName, while words the
// program supplies itself, such as the reason in badUsage, are inserted as given.
QString names(const QStringList &list)
{
    QStringList printable;
    for (const QString &name : list)
        printable.append(printableName(name));
    return printable.join(QStringLiteral(", "));
}

QString fileOf(const FolderProblem &problem)
{
    // The raw name wins when the problem carries one; file is only the fallback.
    return problem.rawName.isEmpty() ? printableName(problem.file) : printableName(problem.rawName);
}

} // namespace

QString usage()
{
    // Ends with a line break of its own, unlike the one-line texts here, so a caller should not
    // add another.
    return QStringLiteral(
        "Uporaba:\n"
        "  bigletters-slike check [--json] [MAPA]\n"
        "      pove, katero sliko pokaže vsaka tipka in kaj je z mapo narobe (privzeto družinska\n"
        "      mapa s slikami, ki jo kaže bigletters-launch)\n"
        "  bigletters-slike make [--force] [--into MAPA] VIR...\n"
        "      iz fotografij in slik naredi datoteke za mapo; VIR je DATOTEKA (črka je prva\n"
        "      črka njenega imena) ali ČRKA=DATOTEKA; empty=DATOTEKA naredi nadomestno sliko;\n"
        "      brez --into v družinsko mapo s slikami; zvočne posnetke (WAV, Ogg, Opus, MP3,\n"
        "      M4A) zapiše v Zvoki poleg mape\n"
        "  bigletters-slike posnemi [--new-only] [--into MAPA] [--countdown S] [ČRKA...]\n"
        "      posname glas za vsako črko z mikrofona v Zvoki poleg mape (privzeto družinske)\n"
        "Družinska mapa s slikami je podmapa Slike namizne mape za slike (xdg-user-dir\n"
        "PICTURES) ali ta mapa sama, kadar se imenuje Slike.\n");
}

QString badUsage(const QString &reason)
{
    // Supplies the full stop and an empty line before the usage, so reason must be a clause
    // without a full stop, as unexpectedArgument, missingArgument and countdownOutOfRange return
    // it.
    return QStringLiteral("Napačna uporaba: %1.\n\n").arg(reason) + usage();
}

QString unexpectedArgument(const QString &argument)
{
    return QStringLiteral("»%1« tu ni na mestu").arg(printableName(argument));
}

QString missingArgument(const QString &what)
{
    return QStringLiteral("manjka %1").arg(what);
}

QString countdownOutOfRange()
{
    // The range is only told here, not checked; it must be kept equal to the one the argument is
    // tested against.
    return QStringLiteral("--countdown sprejme od 0 do 10 sekund");
}

QString failed(const QString &what)
{
    return QStringLiteral("nepričakovana napaka, delo je ustavljeno (%1)").arg(what);
}

QString folderHeading(const QString &folder)
{
    return QStringLiteral("Mapa: %1").arg(printableName(folder));
}

QString tableHeading()
{
    // The columns are set by the spaces in this string, so the rows must be padded to the same
    // widths. The second column has to hold the longest text from outcome, "nadomestno sliko", 16
    // characters.
    return QStringLiteral("Tipka  Pokaže             Datoteka");
}

QString outcome(KeyOutcome shows)
{
    switch (shows) {
    case KeyOutcome::OwnPicture:
        return QStringLiteral("svojo sliko");
    case KeyOutcome::Placeholder:
        return QStringLiteral("nadomestno sliko");
    // Shares the answer below with any value outside the enum, so a string always comes back.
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
    // None means that the placeholder can be shown. Any other value is explained after a colon,
    // hence the statement form of the reason and not the clause.
    if (problem == PictureProblem::None)
        return QStringLiteral("Nadomestna slika %1 je v redu.").arg(printableName(file));
    return QStringLiteral("Nadomestne slike %1 ni mogoče pokazati: %2.")
        .arg(printableName(file), texts::reason(problem).statement);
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
    // Worked out once for all kinds, since every sentence names the file. Here problem is the
    // parameter, which hides the function's own name.
    const QString file = fileOf(problem);
    switch (problem.kind) {
    case FolderProblemKind::FolderUnreadable:
        return QStringLiteral("mape %1 ni ali je ni mogoče brati").arg(file);
    case FolderProblemKind::MissingPlaceholder:
        return QStringLiteral("%1: nadomestne slike ni, tipke brez svoje slike ne pokažejo nič")
            .arg(file);
    case FolderProblemKind::Refused: {
        // the decoder's own words, in English, only in --json's "detail"
        return QStringLiteral("%1: program je ne pokaže, ker %2")
            .arg(file, texts::reason(problem.refusal).because);
    }
    case FolderProblemKind::Cut: {
        // The share of the picture's area that is seen. Starting from 100.0 and casting the first
        // width keeps both products in double, so large sizes cannot overflow an int. With 400 ×
        // 600 shown of 800 × 600 it is 50; of 4000 × 3000 it is 2.
        const double percent = 100.0 * problem.shown.width() * problem.shown.height() /
                               (double(problem.size.width()) * problem.size.height());
        // The last % in the text has no digit after it, so arg leaves it alone as a percent sign.
        // Shares under 10 get one decimal, so that a small one such as 0.4 is not rounded to 0.
        return QStringLiteral("%1: slika meri %2 × %3, vidi se le levi zgornji kot %4 × %5 (%6 %)")
            .arg(file)
            .arg(problem.size.width())
            .arg(problem.size.height())
            .arg(problem.shown.width())
            .arg(problem.shown.height())
            .arg(texts::figure(percent, percent < 10 ? 1 : 0));
    }
    case FolderProblemKind::NoKey:
        return QStringLiteral("%1: tega imena ne da nobena tipka").arg(file);
    case FolderProblemKind::OtherNormalisation:
        // others holds the spelling that typing gives; names joins several with commas.
        return QStringLiteral("%1: črke imena so zapisane drugače, kot jih da tipkanje (kot %2)")
            .arg(file, names(problem.others));
    case FolderProblemKind::DiffersOnlyInCase:
        return QStringLiteral("%1: od %2 se loči le po velikih in malih črkah ali zapisu črk; "
                              "mapa, ki jih ne loči (na primer na ključku USB), ju združi")
            .arg(file, names(problem.others));
    case FolderProblemKind::DanglingLink:
        // For a link, others carries what it points to, not other files of the folder.
        return QStringLiteral("%1: povezava kaže na %2, ki ne obstaja; program je ne pokaže")
            .arg(file, names(problem.others));
    case FolderProblemKind::Incomplete:
        return QStringLiteral("%1: slika je nepopolna ali poškodovana; program pokaže le, "
                              "kar se da prebrati")
            .arg(file);
    }
    // Reached only by a kind outside the enum, as every case above returns; the bare name is then
    // still told.
    return file;
}

QString verdict(bool allLettersShown)
{
    return allLettersShown ? QStringLiteral("Vse črke imajo svojo sliko.")
                           : QStringLiteral("Nekaj manjka ali je zavrnjeno.");
}

QString unknownLetter(const QString &argument, const QString &letter)
{
    // letter is what the user typed or what was taken for it, so it goes through printableName
    // like a file name.
    return QStringLiteral("%1: »%2« ni črka, ki jo da tipka")
        .arg(printableName(argument), printableName(letter));
}

QString twoSources(const QString &target, const QString &first, const QString &second)
{
    // The target comes first among the parameters but last in the sentence, so the arguments are
    // in another order here.
    return QStringLiteral("%1 in %2 sta obe za %3; nobena ni narejena, izberite eno")
        .arg(printableName(first), printableName(second), printableName(target));
}

QString progress(int done, int all, const QString &source, const QString &target)
{
    // The numbers go in first, one by one, and then both names in a single call. Filled in
    // separately, a source named "a%4.jpg" would have the target written into its name.
    return QStringLiteral("[%1/%2] %3 → %4")
        .arg(done)
        .arg(all)
        .arg(printableName(source), printableName(target));
}

QString made(const QString &source, const QString &target)
{
    return QStringLiteral("%1 → %2").arg(printableName(source), printableName(target));
}

QString notMade(const QString &source, const MakeOutcome &outcome)
{
    switch (outcome.result) {
    // Not a failure, so it leaves the switch and gets the ordinary line from made, as does a value
    // outside the enum.
    case MakeResult::Made:
        break;
    case MakeResult::SourceRefused:
        return QStringLiteral("%1: iz tega ni mogoče narediti slike, ker %2")
            .arg(printableName(source), texts::reason(outcome.problem).because);
    // From here on the target is named, because the obstacle lies where the file would be written;
    // a refused source is named by its own path.
    case MakeResult::Exists:
        return QStringLiteral("%1 že obstaja; za prepis dodajte --force")
            .arg(printableName(outcome.target));
    case MakeResult::CannotWrite:
        return QStringLiteral("%1: ni mogoče zapisati, ker %2")
            .arg(printableName(outcome.target), writeFailure(outcome.errorNumber));
    }
    return made(source, outcome.target);
}

QString interrupted()
{
    // Says that unfinished files are already deleted, so it may be shown only after that has been
    // done.
    return QStringLiteral("Prekinjeno; nedokončane datoteke so pobrisane.");
}

QString writeFailure(int errorNumber)
{
    // Each text is a clause without "ker" and without a full stop, since the callers' sentences
    // end with it.
    switch (errorNumber) {
    case ENOSPC:
        return QStringLiteral("na disku ni več prostora");
    case EDQUOT:
        return QStringLiteral("je vaš prostor na disku porabljen");
    case EACCES:
    case EPERM:
        return QStringLiteral("ni dovoljenja za pisanje v mapo");
    case EROFS:
        return QStringLiteral("je mapa le za branje");
    // Both are told as a file standing where a folder of the path should be: ENOTDIR when a path
    // leads through it, EEXIST when mkdir meets the taken name.
    case ENOTDIR:
    case EEXIST:
        return QStringLiteral("je na poti do mape datoteka namesto mape");
    case EISDIR:
        return QStringLiteral("je pod tem imenom mapa");
    case ENAMETOOLONG:
        return QStringLiteral("je ime predolgo");
    case EIO:
        return QStringLiteral("disk javlja napako pri pisanju");
    default:
        break;
    }
    // A glibc extension that gives the symbolic name, such as "EMFILE", which does not change with
    // the locale as strerror's text does. It returns null for a number it does not know, and "?"
    // is then printed.
    const char *name = ::strerrorname_np(errorNumber);
    return QStringLiteral("je sistem javil napako %1").arg(QString::fromLatin1(name ? name : "?"));
}

} // namespace slike_texts
