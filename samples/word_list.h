// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>

#include <optional>

class CodePage;

// How the words are written under the pictures, as a "case:" line of words.txt sets it for
// the lines after it.
enum class WordCase
{
    AsWritten,
    Lower, // avto
    Upper, // AVTO
};

// One picture and sound of the sample set, as a line of words.txt asks for it.
struct WordLine
{
    int lineNumber = 0;
    QChar character;    // the key whose picture this is, in lower case
    QString word;       // drawn under the picture, in the case the list sets
    QString emoji;      // the picture; for a digit, the thing drawn that many times
    QString name;       // a letter's Slovenian name ("če"); empty for a digit
    QString spokenWord; // the word as written in the list, as a parent reads it out
    // what espeak-ng is given for the name and the word: their spoken forms where the list has
    // one ("jabolko=jábolko", "el=[['e:l]]"), else as written
    QString voiceName;
    QString voiceWord;

    // What a parent says for the key, as written: the letter's name, a pause, the word; for a
    // digit its word.
    QString spoken() const;
    // The same for espeak-ng, with the spoken forms.
    QString voiceText() const;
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

// Reads the lines of words.txt: UTF-8, one picture a line as "letter name word emoji" or, for a
// digit, "digit word emoji" (the word may hold spaces; any part but the key and the emoji may
// be followed by "=" and its spoken form); "case: lower", "case: upper" or
// "case: as written" sets the case of the words of the lines after it; '#' starts a comment
// line. Each character must be a key of the code page, have one picture only, and be written in
// lower case, as the capital finds the same picture.
WordList parseWordList(const QByteArray &content, const CodePage &codePage);
