// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// A file name as it may be printed to a terminal: unchanged when every character is printable;
// otherwise quoted the way ls quotes it for a shell ('x'$'\033''[2J.jpg'), each control
// character, invisible format character (such as a right-to-left override) and byte that is no
// UTF-8 written as an escape. No name can then clear the screen, colour the report, part a line
// or turn text around.
QString printableName(const QByteArray &utf8Bytes);
QString printableName(const QString &name);
