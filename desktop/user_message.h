// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

// The one way the program tells of a problem: a modal box with only an OK button and no icon,
// and the same line on standard error, followed there by the system's detail where there is one.
// Returns once the box is dismissed.
void tellUser(QWidget *parent, const QString &title, const QString &text,
              const QString &detail = QString());

// One line on standard error, as "bigletters: LINE", for what needs no box.
void tellOnStandardError(const QString &line);

// From now on, Qt's own messages, of its plugins and libraries, go to standard error as the
// program's lines do, with the part of Qt that spoke: "bigletters: CATEGORY: MESSAGE".
void tellQtMessagesOnStandardError();
