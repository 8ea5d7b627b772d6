// SPDX-License-Identifier: GPL-3.0-or-later
#include "numbers.h"

#include <QLocale>

namespace texts {

namespace {

// Qt's Slovenian locale writes the comma and the minus sign (U+2212); without grouping, so
// that a count reads as the digits the parent typed or saw elsewhere
QLocale slovenian()
{
    QLocale locale(QLocale::Slovenian);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

} // namespace

QStringView formFor(qint64 count, const CountForms &forms)
{
    const qint64 lastTwo = (count < 0 ? -count : count) % 100;
    if (lastTwo == 1)
        return forms.one;
    if (lastTwo == 2)
        return forms.two;
    if (lastTwo == 3 || lastTwo == 4)
        return forms.threeOrFour;
    return forms.many;
}

QString counted(qint64 count, const CountForms &forms)
{
    return slovenian().toString(count) + u' ' + formFor(count, forms).toString();
}

QString letters(qint64 count)
{
    return counted(count, {u"črka", u"črki", u"črke", u"črk"});
}

QString figure(double value, int decimals)
{
    return slovenian().toString(value, 'f', decimals);
}

QString figure(double value)
{
    return slovenian().toString(value, 'f', QLocale::FloatingPointShortest);
}

} // namespace texts
