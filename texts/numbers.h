// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

// Numbers as a Slovene writes them: a decimal comma and a true minus sign (−4,7), and a noun
// after a count in the form the count asks for. Every text of the program and of
// bigletters-slike that puts a figure or a count before its reader goes through these.
namespace texts {

// The four forms of a noun after a count, as Slovenian has them.
struct CountForms
{
    QStringView one;         // 1, 101, 201 …: "črka"
    QStringView two;         // 2, 102 …: "črki"
    QStringView threeOrFour; // 3, 4, 103, 104 …: "črke"
    QStringView many;        // 0, 5 to 100, 105 …: "črk"
};

// The form a count takes: by its last two digits, so that 101 goes as 1 and 111 as 11.
QStringView formFor(qint64 count, const CountForms &forms);
// The count and its noun: "1 črka", "2 črki", "3 črke", "5 črk".
QString counted(qint64 count, const CountForms &forms);
// A count of letters.
QString letters(qint64 count);

// A figure with this many decimals: "1,3", "−4,7".
QString figure(double value, int decimals);
// A figure with as few decimals as it needs: "30", "2,5".
QString figure(double value);

} // namespace texts
