// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// bigletters-slike's one voice on standard error: every line it tells there starts with its
// name, as the program's lines start with "bigletters: ". Reports meant to be read or parsed
// (check's table, its JSON, make's list of files made) go to standard output unprefixed.
namespace reporter {

// "bigletters-slike: " and the line, on standard error.
void tell(const QString &line);
// The same line as bytes ready for write(2), for a signal handler that may call nothing else.
QByteArray lineBytes(const QString &line);
// A line that is written over by the next one, where a person watches a terminal.
void progress(const QString &line);
void clearProgress();

} // namespace reporter
