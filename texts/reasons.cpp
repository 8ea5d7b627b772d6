// SPDX-License-Identifier: GPL-3.0-or-later
#include "reasons.h"

namespace texts {

// Turns a picture problem into a pair of ready clauses. Each specific case returns at once, so
// whatever leaves the switch gets the general wording after it. The two clauses differ just for
// Damaged and TooLarge, whose sentences hold the clitic "je"; the others read the same in both
// places.
Reason reason(PictureProblem problem)
{
    switch (problem) {
    case PictureProblem::Missing:
        return {QStringLiteral("datoteka ne obstaja"), QStringLiteral("datoteka ne obstaja")};
    case PictureProblem::NoPermission:
        return {QStringLiteral("ni dovoljenja za branje datoteke"),
                QStringLiteral("ni dovoljenja za branje datoteke")};
    case PictureProblem::NotARegularFile:
        return {QStringLiteral("to ni navadna datoteka"), QStringLiteral("to ni navadna datoteka")};
    case PictureProblem::UnknownFormat:
        return {QStringLiteral("datoteka ni slika v znani obliki"),
                QStringLiteral("datoteka ni slika v znani obliki")};
    case PictureProblem::Damaged:
        return {QStringLiteral("slika je poškodovana"), QStringLiteral("je slika poškodovana")};
    case PictureProblem::TooLarge:
        return {QStringLiteral("slika je prevelika"), QStringLiteral("je slika prevelika")};
    case PictureProblem::Unreadable:
        return {QStringLiteral("slike ni mogoče prebrati"),
                QStringLiteral("slike ni mogoče prebrati")};
    case PictureProblem::NoArea:
        return {QStringLiteral("prostor za sliko nima velikosti"),
                QStringLiteral("prostor za sliko nima velikosti")};
    // Both go on to the return after the switch. With no default label, a compiler that warns of
    // unhandled enumerators can point out a newly added one.
    case PictureProblem::CannotOpen:
    case PictureProblem::None:
        break;
    }
    return {QStringLiteral("datoteke ni mogoče odpreti"),
            QStringLiteral("datoteke ni mogoče odpreti")};
}

} // namespace texts
