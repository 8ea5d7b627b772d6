// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <QStringList>

// The exit statuses of bigletters-slike.
enum ExitStatus : int
{
    AllShown = 0,       // check: every letter shows its own picture; make: all made
    SomethingWrong = 1, // something missing, refused or not made
    BadUsage = 2,
    InterruptedByUser = 130,
};

// Each command in a file of its own; area is the program's picture area, which the entry gives.
// bigletters-slike check [--json] [FOLDER]
int runCheck(const QStringList &arguments, const QSize &area);
// bigletters-slike make [--force] [--into FOLDER] SOURCE...
int runMake(const QStringList &arguments, const QSize &area);
// bigletters-slike posnemi [--new-only] [--into FOLDER] [--countdown SECONDS] [LETTER...]
int runPosnemi(const QStringList &arguments, const QSize &area);
// Tells the reason and the usage on standard error.
int badUsage(const QString &reason);
