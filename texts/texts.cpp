// SPDX-License-Identifier: GPL-3.0-or-later
#include "texts.h"

namespace texts {

QString errorTitle()
{
    return QStringLiteral("Napaka");
}

QString wrongScreen()
{
    return QStringLiteral("Ta program ne deluje v trenutni resoluciji.\r"
                          "Prestavite resolucijo na 1024x768!");
}

QString placeholderUnavailable(const QString &file, PictureProblem problem)
{
    return QStringLiteral("Nadomestne slike »%1« ni mogoče naložiti: %2.")
        .arg(file, reason(problem));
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
    return QStringLiteral("Tipkovnico drži drug program, zato jo program pušča v miru: "
                          "bližnjice namizja ostanejo dosegljive.");
}

QString childProofingUnavailable(const QString &platform)
{
    return QStringLiteral("Na platformi »%1« program ne more zadržati tipkovnice ne ustaviti "
                          "ohranjevalnika zaslona; teče brez tega.")
        .arg(platform);
}

QString screenSaverHeldOff()
{
    return QStringLiteral("Otrok gleda črke in slike.");
}

QString reason(PictureProblem problem)
{
    switch (problem) {
    case PictureProblem::Missing:
        return QStringLiteral("datoteka ne obstaja");
    case PictureProblem::NoPermission:
        return QStringLiteral("ni dovoljenja za branje datoteke");
    case PictureProblem::NotARegularFile:
        return QStringLiteral("to ni navadna datoteka");
    case PictureProblem::UnknownFormat:
        return QStringLiteral("datoteka ni slika v znani obliki");
    case PictureProblem::Damaged:
        return QStringLiteral("slika je poškodovana");
    case PictureProblem::TooLarge:
        return QStringLiteral("slika je prevelika");
    case PictureProblem::Unreadable:
        return QStringLiteral("slike ni mogoče prebrati");
    case PictureProblem::NoArea:
        return QStringLiteral("prostor za sliko nima velikosti");
    case PictureProblem::CannotOpen:
    case PictureProblem::None:
        break;
    }
    return QStringLiteral("datoteke ni mogoče odpreti");
}

} // namespace texts
