// SPDX-License-Identifier: GPL-3.0-or-later
#include "printable_name.h"

#include <optional>

namespace {

// the code point of the UTF-8 sequence at bytes[at] and its length; none for an invalid one
struct CodePoint
{
    char32_t value;
    int length;
};

// Takes the length from the lead byte, gathers the payload bits, then rejects values that UTF-8
// may not encode that way. The lead byte is read at once, so at must be below bytes.size().
std::optional<CodePoint> decodeAt(const QByteArray &bytes, qsizetype at)
{
    const auto byte = [&](qsizetype i) {
        return static_cast<unsigned char>(bytes.at(i));
    };
    const unsigned char lead = byte(at);
    int length = 0;
    char32_t value = 0;
    if (lead < 0x80)
        return CodePoint{lead, 1};
    // 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could only begin overlong forms, and a
    // lead above 0xF4 would exceed 0x10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, value = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, value = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, value = lead & 0x07;
    else
        return std::nullopt;
    // A sequence cut off by the end of the name is invalid; the loop below relies on this to stay
    // within the array.
    if (at + length > bytes.size())
        return std::nullopt;
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return std::nullopt;
        // Each byte adds six bits: for C3 A9, 0x03 becomes (0x03 << 6) | 0x29 = 0xE9, an e with
        // acute.
        value = (value << 6) | (byte(at + i) & 0x3F);
    }
    // overlong forms, surrogates and what lies past Unicode are no UTF-8
    static constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    // least is indexed by length: E0 80 AF gives 0x2F, under the 0x800 that three bytes must
    // reach, and is refused.
    if (value < least[length] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
        return std::nullopt;
    return CodePoint{value, length};
}

bool printable(char32_t value)
{
    // QChar::isPrint is false for the Other categories: controls, formats, surrogates, unassigned
    return value != U'\'' ? QChar::isPrint(value) : true;
}

QString escaped(unsigned char byte)
{
    switch (byte) {
    case '\a':
        return QStringLiteral("\\a");
    case '\b':
        return QStringLiteral("\\b");
    case '\t':
        return QStringLiteral("\\t");
    case '\n':
        return QStringLiteral("\\n");
    case '\v':
        return QStringLiteral("\\v");
    case '\f':
        return QStringLiteral("\\f");
    case '\r':
        return QStringLiteral("\\r");
    default:
        break;
    }
    // Padded to three octal digits: byte 27 gives \033.
    return QStringLiteral("\\%1").arg(byte, 3, 8, QChar(u'0'));
}

} // namespace

QString printableName(const QByteArray &bytes)
{
    // The first pass only looks for something to escape. A name without it is returned unquoted,
    // even with spaces or apostrophes in it, and an empty name stays empty.
    bool plain = true;
    for (qsizetype at = 0; at < bytes.size() && plain;) {
        const std::optional<CodePoint> point = decodeAt(bytes, at);
        plain = point && printable(point->value);
        at += point ? point->length : 1;
    }
    if (plain)
        return QString::fromUtf8(bytes);

    // runs of printable characters in '…', every other byte in $'…', side by side
    QString quoted;
    // At most one of the two is true, as each run is closed before the other opens: a, newline, b
    // becomes 'a'$'\n''b'.
    bool inPlainRun = false;
    bool inEscapeRun = false;
    for (qsizetype at = 0; at < bytes.size();) {
        const std::optional<CodePoint> point = decodeAt(bytes, at);
        if (point && printable(point->value)) {
            if (inEscapeRun)
                quoted += u'\'', inEscapeRun = false;
            if (!inPlainRun)
                quoted += u'\'', inPlainRun = true;
            // An apostrophe cannot stand inside '…', so the quotes are closed, \' is added and
            // they are opened again; the run counts as open throughout.
            if (point->value == U'\'')
                quoted += QStringLiteral("'\\''");
            else
                quoted += QString::fromUtf8(bytes.mid(at, point->length));
            at += point->length;
            continue;
        }
        if (inPlainRun)
            quoted += u'\'', inPlainRun = false;
        if (!inEscapeRun)
            quoted += QStringLiteral("$'"), inEscapeRun = true;
        // A valid but unprintable character has all its bytes escaped: U+202E becomes
        // \342\200\256. Of an invalid sequence one byte is taken, and decoding tries again at the
        // next.
        const int length = point ? point->length : 1;
        for (int i = 0; i < length; ++i)
            quoted += escaped(static_cast<unsigned char>(bytes.at(at + i)));
        at += length;
    }
    if (inPlainRun || inEscapeRun)
        quoted += u'\'';
    return quoted;
}

QString printableName(const QString &name)
{
    return printableName(name.toUtf8());
}
