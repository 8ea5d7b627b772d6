// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/picture_decoder.h"

#include <QChar>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

// What a key shows, as the program decides it.
enum class KeyOutcome
{
    OwnPicture,
    Placeholder,
    Nothing,
};

struct KeyVerdict
{
    QChar key;
    KeyOutcome shows = KeyOutcome::Nothing;
    QString file; // the name in the folder of the file shown; empty for nothing
    // why the key's own picture is not shown; None when it is
    PictureProblem ownPicture = PictureProblem::None;
};

enum class FolderProblemKind
{
    FolderUnreadable,   // the folder is missing or cannot be listed
    MissingPlaceholder, // no empty.jpg
    Refused,            // a file a key would show that the program refuses
    Cut,                // a picture larger than the area: only its top left corner shows
    NoKey,              // a name that no key produces
    OtherNormalisation, // a name not in NFC, the form typing produces
    DiffersOnlyInCase,  // names a case-insensitive file system would fold into one
};

struct FolderProblem
{
    FolderProblemKind kind;
    QString file;                                  // the name in the folder
    PictureProblem refusal = PictureProblem::None; // Refused: why
    QString detail;     // Refused: the decoder's or the system's own words
    QSize size;         // Cut: the picture's whole size, upright
    QSize shown;        // Cut: the part that shows
    QStringList others; // DiffersOnlyInCase: the other names; OtherNormalisation: the NFC name
};

struct FolderReport
{
    QString folder;
    QList<KeyVerdict> keys; // the letters of the alphabet, small then capital, the digits
    // why the placeholder cannot be shown; None when it can
    PictureProblem placeholder = PictureProblem::None;
    QList<FolderProblem> problems;

    // Every letter shows a picture of its own, the placeholder is there, and no file a key
    // shows is refused.
    bool allLettersShown() const;
};

// The letters of the Slovenian alphabet, small.
QString slovenianAlphabet();

// Judges the folder as the program does: its key path (LetterDisplay, PictureFolder), its probe
// and its decoder, for a picture area of the program's size.
FolderReport checkFolder(const QString &folder);
