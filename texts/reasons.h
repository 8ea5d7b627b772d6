// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/picture_decoder.h"

#include <QString>

namespace texts {

// Why a picture file gives no picture, in the two forms the sentences of both programs need.
// Slovenian puts the clitic "je" second in a main clause and first after a conjunction, so the
// forms differ in word order, not only in their first letter.
struct Reason
{
    QString statement; // a main clause, after a colon: "slika je poškodovana"
    QString because;   // the clause after "ker": "je slika poškodovana"
};

// The one table of reasons, which the program and bigletters-slike share.
Reason reason(PictureProblem problem);

} // namespace texts
