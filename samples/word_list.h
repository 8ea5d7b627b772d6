// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>

#include <optional>

class CodePage;

// One picture of the sample set, as a line of words.txt asks for it.
struct WordLine
{
    int lineNumber = 0;
    QChar character; // the key whose picture this is, in lower case
    QString word;    // drawn under the picture, as written
    QString emoji;   // the picture; for a digit, the thing drawn that many times
};

// Why words.txt cannot be drawn, and on which line.
struct WordListProblem
{
    int lineNumber = 0;
    QString reason;
};

struct WordList
{
    QList<WordLine> lines;
    std::optional<WordListProblem> problem; // the first bad line; then lines is empty
};

// Reads the lines of words.txt: UTF-8, one picture a line as "character word emoji" (the word
// may hold spaces), '#' starts a comment line. Each character must be a key of the code page,
// have one picture only, and be written in lower case, as the capital finds the same picture.
WordList parseWordList(const QByteArray &content, const CodePage &codePage);
