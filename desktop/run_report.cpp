// SPDX-License-Identifier: GPL-3.0-or-later
#include "run_report.h"

#include <QFile>

namespace {

QByteArray wordOf(Shortfall shortfall)
{
    switch (shortfall) {
    case Shortfall::NoSound:
        return QByteArrayLiteral("no-sound\n");
    case Shortfall::NoKeyboardHold:
        return QByteArrayLiteral("no-keyboard-hold\n");
    }
    return {};
}

} // namespace

void reportShortfall(Shortfall shortfall)
{
    const QString path = qEnvironmentVariable("BIGLETTERS_REPORT");
    if (path.isEmpty())
        return;
    QFile report(path);
    // appended whole: one write of a line shorter than a pipe's buffer
    if (report.open(QIODevice::WriteOnly | QIODevice::Append))
        report.write(wordOf(shortfall));
}
