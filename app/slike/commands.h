// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include <atomic>

// The exit statuses of bigletters-slike.
enum ExitStatus : int
{
    AllShown = 0,       // check: every letter shows its own picture; make: all made
    SomethingWrong = 1, // something missing, refused or not made
    BadUsage = 2,
    InterruptedByUser = 130,
};

// bigletters-slike check [--json] [FOLDER]
int runCheck(const QStringList &arguments);
// bigletters-slike make [--force] [--into FOLDER] SOURCE...
int runMake(const QStringList &arguments, const std::atomic<bool> &interrupted);
// Prints the reason and the usage to standard error.
int badUsage(const QString &reason);
