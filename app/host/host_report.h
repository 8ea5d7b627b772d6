// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

// The host's one way to tell of a problem: a box for the parent, with only an OK button, and
// the same words on standard error after "bigletters-host: ", followed there by the detail.
// Returns once the box is dismissed.
void tellParent(QWidget *parent, const QString &text, const QString &detail = QString());

// One line on standard error, as "bigletters-host: LINE".
void reportOnStandardError(const QString &line);
