// SPDX-License-Identifier: GPL-3.0-or-later
#include "code_page.h"

#include <QList>

#include <iconv.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

struct IconvCloser
{
    void operator()(iconv_t descriptor) const { iconv_close(descriptor); }
};
using Iconv = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

// One byte of the code page to UTF-32, or none when iconv rejects the byte as undefined.
std::optional<char32_t> decodeByte(iconv_t descriptor, unsigned char code)
{
    char in = static_cast<char>(code);
    char out[4] = {};
    char *inPtr = &in;
    char *outPtr = out;
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    // Puts the descriptor back in its initial state, since one descriptor serves all 256 bytes and
    // a rejected byte must leave nothing behind for the next.
    iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
    // One UTF-32LE character fills the four bytes exactly, so any room left means the byte
    // completed no character.
    if (iconv(descriptor, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) ||
        outLeft != 0)
        return std::nullopt;
    // The step through unsigned char prevents sign extension: a byte such as 0xA0 in a signed char
    // would otherwise set all the higher bits.
    const auto byte = [&](int i) {
        return static_cast<char32_t>(static_cast<unsigned char>(out[i]));
    };
    // The lowest byte comes first: 60 01 00 00 gives 0x60 | 0x01 << 8, which is U+0160.
    return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

} // namespace

CodePage::CodePage(const char *iconvName)
{
    const iconv_t opened = iconv_open("UTF-32LE", iconvName);
    if (opened == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(std::string("iconv does not know the code page ") + iconvName);
    // Wrapped only after the check above, because iconv_open reports failure as -1, not null, and
    // the closer would run on it.
    const Iconv descriptor(opened);
    for (unsigned code = 0; code < characters.size(); ++code) {
        const auto decoded = decodeByte(descriptor.get(), static_cast<unsigned char>(code));
        // an 8-bit code page lies in the Basic Multilingual Plane
        if (decoded && *decoded <= 0xFFFF)
            characters[code] = QChar(static_cast<char16_t>(*decoded));
    }
}

std::optional<QChar> CodePage::character(unsigned char code) const
{
    return characters[code];
}

// Each hit overwrites the one before, so the last one stays. toUcs4 joins surrogate pairs, so a
// character beyond U+FFFF is looked up once, not as two halves.
std::optional<QChar> CodePage::lastOf(const QString &typed) const
{
    std::optional<QChar> last;
    for (const char32_t each : typed.toUcs4()) {
        if (const auto byte = code(each))
            last = character(*byte);
    }
    return last;
}

// Searches from byte 0 up, so the lowest byte would win a tie; undefined bytes hold no character
// and are skipped.
std::optional<unsigned char> CodePage::code(char32_t character) const
{
    for (unsigned code = 0; code < characters.size(); ++code) {
        if (characters[code] && characters[code]->unicode() == character)
            return static_cast<unsigned char>(code);
    }
    return std::nullopt;
}
