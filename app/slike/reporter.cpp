// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporter.h"

#include <cstdio>

#include <unistd.h>

namespace reporter {

namespace {

// Writes the tool's messages to standard error, each flushed at once, with a progress line that is
// shown and erased only on a terminal.
const char prefix[] = "bigletters-slike: ";

bool onTerminal()
{
    return ::isatty(STDERR_FILENO);
}

} // namespace

QByteArray lineBytes(const QString &line)
{
    return prefix + line.toUtf8() + '\n';
}

void tell(const QString &line)
{
    const QByteArray bytes = lineBytes(line);
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

void progress(const QString &line)
{
    if (!onTerminal())
        return;
    // The parentheses matter: '\r' + prefix alone would be pointer arithmetic. With no newline,
    // the next line overwrites this one, and the closing escape erases leftovers of a longer one.
    const QByteArray bytes = '\r' + (prefix + line.toUtf8()) + "\x1b[K";
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

void clearProgress()
{
    if (!onTerminal())
        return;
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
}

} // namespace reporter
