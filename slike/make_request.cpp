// SPDX-License-Identifier: GPL-3.0-or-later
#include "make_request.h"

#include "letter_display/letter.h"
#include "platform/code_page.h"

#include <QFileInfo>

namespace {

// the character as the key types it without Shift, when the code page has that small letter
QChar smallOf(QChar letter, const CodePage &codePage)
{
    const QChar small = letter.toLower();
    return codePage.code(small.unicode()) ? small : letter;
}

// pictureFileName must give a name as well, since the LETTER=FILE branch of parseSource
// dereferences its result on the strength of this test.
bool typedByAKey(QChar character, const CodePage &codePage)
{
    return codePage.code(character.unicode()) && character.isPrint() && !character.isSpace() &&
           pictureFileName(character);
}

} // namespace

ParsedSource parseSource(const QString &argument)
{
    const CodePage codePage = CodePage::centralEuropean();
    // The first '=' divides: "a=b=c.jpg" means letter "a" and source "b=c.jpg". With '=' at 0
    // there is no letter before it, and the whole argument is taken as a file.
    const qsizetype equals = argument.indexOf(u'=');
    // a file whose own name holds '=' is still a file
    if (equals > 0 && !QFileInfo::exists(argument)) {
        // NFC joins a letter and its combining accent into the one QChar that the size test below
        // asks for.
        const QString letter = argument.left(equals).normalized(QString::NormalizationForm_C);
        const QString source = argument.mid(equals + 1);
        if (letter == QStringLiteral("empty"))
            return {letter, MakeRequest{source, placeholderFileName()}};
        if (letter.size() != 1 || !typedByAKey(letter.at(0), codePage))
            return {letter, std::nullopt};
        // The letter keeps its case here, while a file given without LETTER goes through smallOf.
        return {letter, MakeRequest{source, *pictureFileName(letter.at(0))}};
    }
    // A path ending in '/' has an empty file name, which the isEmpty test below catches before
    // at(0).
    const QString name = QFileInfo(argument).fileName().normalized(QString::NormalizationForm_C);
    const QString first = name.left(1);
    if (first.isEmpty() || !typedByAKey(first.at(0), codePage))
        return {first, std::nullopt};
    const QChar letter = smallOf(first.at(0), codePage);
    return {QString(letter), MakeRequest{argument, *pictureFileName(letter)}};
}
