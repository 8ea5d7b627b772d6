// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the sample picture folder from words.txt: a card for each line, and the placeholder.
//   usage: draw_samples WORDS EMOJI_FONT WORD_FONT FOLDER LIST
// LIST names the pictures drawn; a picture of an earlier run whose line is gone is removed.
// Nothing is written before every line has been checked, and each picture is written whole or
// not at all, so a bad line leaves the earlier pictures as they were.
#include "letter_display/letter.h"
#include "platform/code_page.h"
#include "samples/sample_card.h"
#include "samples/word_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QSaveFile>
#include <QSet>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

// Parses the word list, tests its emoji against the font, then draws and saves one card a line and
// the placeholder, deletes stale pictures and rewrites the list. The helpers that write return an
// error text or nothing, and main passes the first error to fail, whose 1 becomes the exit code.
// The old list has to be read before the new one replaces it, because it is the record of what the
// earlier run drew.
static int fail(const QString &message)
{
    std::fprintf(stderr, "draw_samples: %s\n", qPrintable(message));
    return 1;
}

// QSaveFile writes to a temporary file that takes the place of path only at commit, so both early
// returns after the open leave an existing picture untouched.
static std::optional<QString> save(const QImage &picture, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(95);
    if (!writer.write(picture))
        return QStringLiteral("cannot write %1: %2").arg(path, writer.errorString());
    if (!file.commit())
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    return std::nullopt;
}

// A list that cannot be opened, as on a first run, gives an empty set, and then main removes
// nothing.
static QSet<QString> namesIn(const QString &listPath)
{
    QFile file(listPath);
    QSet<QString> names;
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream stream(&file);
        for (QString name; stream.readLineInto(&name);)
            if (!name.isEmpty())
                names.insert(name);
    }
    return names;
}

static std::optional<QString> writeList(const QString &listPath, const QStringList &names)
{
    QSaveFile file(listPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return QStringLiteral("cannot write %1: %2").arg(listPath, file.errorString());
    // The result of write is not needed here: QSaveFile remembers a failed write, and commit then
    // returns false.
    file.write((names.join(u'\n') + u'\n').toUtf8());
    if (!file.commit())
        return QStringLiteral("cannot write %1: %2").arg(listPath, file.errorString());
    return std::nullopt;
}

// Precondition: picturePath has a path for character, since the result is dereferenced directly.
// Only the last part of that path is kept; main puts it under FOLDER.
static QString fileNameOf(QChar character)
{
    return QFileInfo(*picturePath(character)).fileName();
}

int main(int argc, char *argv[])
{
    // no display is needed, nor wanted, to draw into pictures
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    // Five arguments and the program's own name at index 0.
    if (arguments.size() != 6)
        return fail(QStringLiteral("usage: draw_samples WORDS EMOJI_FONT WORD_FONT FOLDER LIST"));
    const QString &wordsPath = arguments[1];
    const QDir folder(arguments[4]);
    const QString &listPath = arguments[5];

    QFile wordsFile(wordsPath);
    if (!wordsFile.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(wordsPath, wordsFile.errorString()));
    const WordList words = parseWordList(wordsFile.readAll(), CodePage::centralEuropean());
    if (words.problem)
        return fail(QStringLiteral("%1:%2: %3")
                        .arg(wordsPath)
                        .arg(words.problem->lineNumber)
                        .arg(words.problem->reason));
    // Needs the QGuiApplication made above, as Qt's font database does.
    const LoadedFonts loaded = loadSampleFonts(arguments[2], arguments[3]);
    if (!loaded.fonts)
        return fail(loaded.problem);
    const SampleFonts &fonts = *loaded.fonts;
    for (const WordLine &line : words.lines) {
        // The missing character may take two QChars, so toUcs4 joins them into one number, padded
        // to at least four hexadecimal digits.
        if (const auto missing = missingEmojiCharacter(fonts, line.emoji))
            return fail(QStringLiteral("%1:%2: the emoji font has no picture for \"%3\" (U+%4)")
                            .arg(wordsPath)
                            .arg(line.lineNumber)
                            .arg(*missing)
                            .arg(missing->toUcs4().value(0), 4, 16, QChar(u'0')));
    }

    // Makes the folder itself with its parents, and succeeds if it is already there.
    if (!folder.mkpath(QStringLiteral(".")))
        return fail(QStringLiteral("cannot make the folder %1").arg(folder.path()));
    // the letters go once round the colour wheel, and so do the digits
    const auto isDigitLine = [](const WordLine &line) {
        return line.character.isDigit();
    };
    const auto digits = std::count_if(words.lines.cbegin(), words.lines.cend(), isDigitLine);
    // Letters at index 0, digits at 1. A count of zero is never divided by, because a kind's hue
    // is worked out only for a line of that kind.
    const qsizetype counts[] = {words.lines.size() - digits, digits};
    qsizetype drawnOfKind[] = {0, 0};
    QStringList drawn;
    for (const WordLine &line : words.lines) {
        const int kind = isDigitLine(line) ? 1 : 0;
        // Multiplying before dividing keeps the steps even: with 10 digits the hues are 0, 36 and
        // so on up to 324. The counter stays below the count, so the hue stays below 360.
        const int hue = int(drawnOfKind[kind]++ * 360 / counts[kind]);
        const QString name = fileNameOf(line.character);
        if (const auto problem = save(drawCard(fonts, line, hue), folder.filePath(name)))
            return fail(*problem);
        drawn.append(name);
    }
    const QString placeholder = QFileInfo(placeholderPath()).fileName();
    if (const auto problem = save(drawPlaceholder(fonts), folder.filePath(placeholder)))
        return fail(*problem);
    // The placeholder has to be among the drawn names, or the clean-up below would delete it when
    // the old list names it.
    drawn.append(placeholder);

    const QSet<QString> current(drawn.cbegin(), drawn.cend());
    for (const QString &name : namesIn(listPath))
        if (!current.contains(name))
            QFile::remove(folder.filePath(name));
    // Written last: if a run stops earlier, the old list still names the stale pictures, and the
    // next run can remove them.
    if (const auto problem = writeList(listPath, drawn))
        return fail(*problem);
    // The number includes the placeholder.
    std::printf("draw_samples: %lld pictures in %s\n", qlonglong(drawn.size()),
                qPrintable(folder.path()));
    return 0;
}
