// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QString>

#include <array>
#include <optional>

// An 8-bit code page: the characters a key press can deliver and the byte each one is.
// The table is filled once from glibc's iconv, so no mapping is written out by hand here.
class CodePage
{
public:
    // Throws std::runtime_error when iconv does not know the code page.
    explicit CodePage(const char *iconvName);

    // The Central European code page the letter label's font asks for (character set 238).
    static CodePage centralEuropean() { return CodePage("WINDOWS-1250"); }

    // The character the byte stands for; none for the few bytes the code page leaves undefined.
    std::optional<QChar> character(unsigned char code) const;
    // The byte of a character; none for a character outside the code page.
    std::optional<unsigned char> code(char32_t character) const;
    // Of a text typed at once (a compose sequence or an input method may hand over several
    // characters), the last character the code page has; none when it has none of them.
    std::optional<QChar> lastOf(const QString &typed) const;

private:
    std::array<std::optional<QChar>, 256> characters;
};
