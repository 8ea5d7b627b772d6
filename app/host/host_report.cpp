// SPDX-License-Identifier: GPL-3.0-or-later
#include "host_report.h"

#include "texts/texts.h"

#include <QMessageBox>

#include <cstdio>

// Writes the problem to standard error before opening the box, since exec() blocks until the
// parent dismisses it; line breaks collapse to spaces there, and the detail never reaches the box.
void tellParent(QWidget *parent, const QString &text, const QString &detail)
{
    QString line = QString(text).replace(u'\n', u' ').simplified();
    if (!detail.isEmpty())
        line += QStringLiteral(" (%1)").arg(detail);
    reportOnStandardError(line);

    QMessageBox box(QMessageBox::NoIcon, texts::errorTitle(), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void reportOnStandardError(const QString &line)
{
    std::fprintf(stderr, "bigletters-host: %s\n", qPrintable(line));
}
