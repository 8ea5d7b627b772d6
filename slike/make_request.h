// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// A source picture and the name it is saved under in the picture folder.
struct MakeRequest
{
    QString source;
    QString target; // "<letter>.jpg" or "empty.jpg", in NFC as a key produces it
};

// What a source argument of make asks for.
struct ParsedSource
{
    QString letter;                     // the letter it names, as written, for messages
    std::optional<MakeRequest> request; // none when no key types that letter
};

// Reads "LETTER=FILE" or "FILE", named by the first letter of its name (small, as a key types
// it without Shift). LETTER "empty" makes the placeholder.
ParsedSource parseSource(const QString &argument);
