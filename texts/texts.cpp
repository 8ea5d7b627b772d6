// SPDX-License-Identifier: GPL-3.0-or-later
#include "texts.h"

#include "reasons.h"

namespace texts {

// Gives the program's messages as finished strings, keeping no state. Some are fixed, others take
// a name or a clause from the caller. serverScreenSaverLost and modeSwitchLost are not whole
// sentences but clauses shaped for extensionMissing.
QString errorTitle()
{
    return QStringLiteral("Napaka");
}

QString wrongScreen()
{
    return QStringLiteral("Ta program ne deluje v trenutni resoluciji.\r"
                          "Prestavite resolucijo na 1024x768!");
}

// Takes the statement form, as the reason follows a colon.
QString placeholderUnavailable(const QString &file, PictureProblem problem)
{
    return QStringLiteral("Nadomestne slike »%1« ni mogoče naložiti: %2.")
        .arg(file, reason(problem).statement);
}

QString codePageMissing()
{
    return QStringLiteral(
        "Sistem ne pozna kodne strani windows-1250, v kateri program bere tipke.");
}

QString alreadyRunning()
{
    return QStringLiteral("Program že teče na tem zaslonu, zato se ta zagon konča.");
}

QString keyboardNotGrabbed()
{
    return QStringLiteral("Tipkovnico drži drug program, zato jo program pusti pri miru: "
                          "bližnjice namizja ostanejo dosegljive.");
}

QString childProofingUnavailable(const QString &platform)
{
    return QStringLiteral("Na platformi »%1« program ne more niti zadržati tipkovnice niti "
                          "ustaviti ohranjevalnika zaslona; teče brez tega.")
        .arg(platform);
}

// The clause follows "zato program" and a semicolon closes it, so it must start in lower case,
// name no subject and end without a full stop. With modeSwitchLost it reads "zato program zaslona
// ne more sam preklopiti na 1024 × 768; drugo deluje kot sicer."
QString extensionMissing(const QString &extension, const QString &lost)
{
    return QStringLiteral("Strežnik X nima razširitve %1, zato program %2; drugo deluje kot "
                          "sicer.")
        .arg(extension, lost);
}

QString serverScreenSaverLost()
{
    return QStringLiteral("ne more zadržati ohranjevalnika zaslona strežnika X");
}

QString modeSwitchLost()
{
    return QStringLiteral("zaslona ne more sam preklopiti na 1024 × 768");
}

QString screenSaverHeldOff()
{
    return QStringLiteral("Otrok gleda črke in slike.");
}

} // namespace texts
