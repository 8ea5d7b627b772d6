// SPDX-License-Identifier: GPL-3.0-or-later
#include "word_list.h"

#include "letter_display/letter.h"
#include "platform/code_page.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextBoundaryFinder>

// Turns the bytes of a word list into checked picture lines, or into the first bad line's number
// and reason. parseWordList walks the lines in order and carries two things along: the case set by
// the latest "case:" line, and the line on which each character was first used. lineProblem and
// characterProblem judge the split parts before anything indexes into them, so the code that
// builds a WordLine relies on their checks. The small helpers then separate the written from the
// spoken form and apply the case to the drawn word.
static qsizetype graphemeCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // The finder returns -1 past the end, so empty text counts 0. A flag emoji is four UTF-16
    // units but has one boundary after its start, so it counts 1.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

static QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

// The reason the first part of a line cannot name a picture, or none when it can.
static std::optional<QString> characterProblem(const QString &part, const CodePage &codePage)
{
    // The size is in UTF-16 units, so a letter followed by a combining mark is refused too. This
    // test comes first because front() needs a part that is not empty.
    if (part.size() != 1)
        return QStringLiteral("the first part, %1, should be one character: the key")
            .arg(quoted(part));
    const QChar character = part.front();
    if (!codePage.code(character.unicode()))
        return QStringLiteral("%1 is not a key the program shows (it knows the characters of "
                              "windows-1250)")
            .arg(quoted(part));
    if (!picturePath(character))
        return QStringLiteral("no picture can be named after %1").arg(quoted(part));
    // Digits have no lower case and pass; "Č" is refused with the advice to write "č".
    if (character.toLower() != character)
        return QStringLiteral("write the lower-case %1: %2 finds the same picture")
            .arg(quoted(QString(character.toLower())), quoted(part));
    return std::nullopt;
}

static std::optional<QString> lineProblem(const QStringList &parts, const CodePage &codePage)
{
    // The order matters: three parts at least, then a first part of exactly one character, and
    // only then may that character be asked whether it is a digit.
    if (parts.size() < 3)
        return QStringLiteral("needs three parts separated by spaces: the character, the word "
                              "and the emoji (and a letter its name before the word)");
    if (auto problem = characterProblem(parts.front(), codePage))
        return problem;
    // With three parts a letter's line would have a name and an emoji but no word between them. "3
    // tri 🍎" passes, "a a 🍎" does not.
    if (!parts.front().front().isDigit() && parts.size() < 4)
        return QStringLiteral("needs four parts separated by spaces: the letter, its name, the "
                              "word and the emoji");
    if (graphemeCount(parts.back()) != 1)
        return QStringLiteral("the last part, %1, should be one emoji: the picture")
            .arg(quoted(parts.back()));
    // Only the parts between the key and the emoji are looked at. An "=" at either end would leave
    // the written or the spoken form empty.
    for (const QString &part : parts.mid(1, parts.size() - 2))
        if (part.startsWith(u'=') || part.endsWith(u'='))
            return QStringLiteral("%1 should be a written form, \"=\" and its spoken form")
                .arg(quoted(part));
    return std::nullopt;
}

QString WordLine::spoken() const
{
    return name.isEmpty() ? spokenWord : name + QStringLiteral(" … ") + spokenWord;
}

QString WordLine::voiceText() const
{
    // For a line that parseWordList accepted, voiceName is empty exactly when name is, because a
    // part ending in "=" was refused.
    return voiceName.isEmpty() ? voiceWord : voiceName + QStringLiteral(" … ") + voiceWord;
}

// A part as written and as said: "jabolko=jábolko", or "lev" for both.
struct SpokenPart
{
    QString written;
    QString said;
};

static SpokenPart spokenPart(const QString &part)
{
    // The first "=" divides the part, so a later one belongs to the spoken form: "a=b=c" is
    // written "a" and said "b=c".
    const qsizetype equals = part.indexOf(u'=');
    if (equals < 0)
        return {part, part};
    return {part.left(equals), part.mid(equals + 1)};
}

// The words of a line, joined by spaces, as written and as said.
static SpokenPart spokenParts(const QStringList &parts)
{
    QStringList written, said;
    // Each word may have a spoken form or not: "rdeči=rdêči avto" gives "rdeči avto" as written
    // and "rdêči avto" as said.
    for (const QString &part : parts) {
        const SpokenPart each = spokenPart(part);
        written.append(each.written);
        said.append(each.said);
    }
    return {written.join(u' '), said.join(u' ')};
}

static std::optional<WordCase> caseNamed(const QString &value)
{
    if (value == QStringLiteral("lower"))
        return WordCase::Lower;
    if (value == QStringLiteral("upper"))
        return WordCase::Upper;
    if (value == QStringLiteral("as written"))
        return WordCase::AsWritten;
    return std::nullopt;
}

static QString inCase(const QString &word, WordCase wordCase)
{
    switch (wordCase) {
    case WordCase::Lower:
        return word.toLower();
    case WordCase::Upper:
        return word.toUpper();
    case WordCase::AsWritten:
        break;
    }
    return word;
}

WordList parseWordList(const QByteArray &content, const CodePage &codePage)
{
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    static const QRegularExpression caseSetting(QStringLiteral("^case\\s*:\\s*(.*)$"));
    WordCase wordCase = WordCase::AsWritten;
    WordList list;
    QHash<QChar, int> firstLineOf;
    // The bytes are split before decoding, so that a decoding error can name its line. A '\r' left
    // by Windows line ends goes with the trimming below.
    const QList<QByteArray> rawLines = content.split('\n');
    for (qsizetype index = 0; index < rawLines.size(); ++index) {
        const int lineNumber = int(index) + 1;
        // Any failure returns an empty list, dropping the lines already read.
        const auto fail = [&](const QString &reason) {
            return WordList{{}, WordListProblem{lineNumber, reason}};
        };
        // A decoder keeps its state between calls, so each line gets a new one.
        QStringDecoder decoder(QStringDecoder::Utf8);
        QString text = decoder.decode(rawLines[index]);
        if (decoder.hasError())
            return fail(QStringLiteral("is not UTF-8 text: save the file as UTF-8"));
        if (index == 0 && text.startsWith(QChar::ByteOrderMark))
            text.remove(0, 1);
        // Without this, spaces at the ends would make the split below yield empty first or last
        // parts.
        text = text.trimmed();
        if (text.isEmpty() || text.startsWith(u'#'))
            continue;

        // This comes before the split, as "case: lower" would otherwise be judged as a picture
        // line with too few parts.
        if (const auto setting = caseSetting.match(text); setting.hasMatch()) {
            const std::optional<WordCase> named = caseNamed(setting.captured(1).trimmed());
            if (!named)
                return fail(QStringLiteral("%1 is no case: write \"case: lower\", \"case: upper\" "
                                           "or \"case: as written\"")
                                .arg(quoted(setting.captured(1).trimmed())));
            wordCase = *named;
            continue;
        }
        const QStringList parts = text.split(spaces);
        if (auto problem = lineProblem(parts, codePage))
            return fail(*problem);
        const bool digit = parts.front().front().isDigit();
        const qsizetype wordStart = digit ? 1 : 2;
        // The count leaves out the emoji and all before the word: "č če čebela 🐝" has 4 parts, so
        // 4 - 1 - 2 = 1 word from index 2; "3 tri hiše 🏠" gives 4 - 1 - 1 = 2 words from index 1.
        const SpokenPart word = spokenParts(parts.mid(wordStart, parts.size() - 1 - wordStart));
        const SpokenPart name = digit ? SpokenPart() : spokenPart(parts.at(1));
        // The values follow the order of WordLine's members. Only the drawn word takes the set
        // case; the spoken ones stay as the list has them.
        const WordLine line{lineNumber,
                            parts.front().front(),
                            inCase(word.written, wordCase),
                            parts.back(),
                            name.written,
                            word.written,
                            name.said,
                            word.said};
        if (const auto earlier = firstLineOf.constFind(line.character);
            earlier != firstLineOf.cend())
            return fail(QStringLiteral("%1 has a picture already, on line %2")
                            .arg(quoted(QString(line.character)))
                            .arg(*earlier));
        firstLineOf.insert(line.character, lineNumber);
        list.lines.append(line);
    }
    return list;
}
