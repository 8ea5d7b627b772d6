// SPDX-License-Identifier: GPL-3.0-or-later
#include "user_message.h"

#include <QMessageBox>
#include <QRegularExpression>

#include <cstdio>

void tellUser(QWidget *parent, const QString &title, const QString &text, const QString &detail)
{
    // Only a copy is changed, since the box below still needs the carriage returns as line ends.
    QString line = QString(text).replace(u'\r', u' ');
    if (!detail.isEmpty())
        line += QStringLiteral(" (%1)").arg(detail);
    tellOnStandardError(line);

    // a lone carriage return ends a line in the message, but Qt breaks lines only at a line feed
    QString shown = text;
    // The lookahead spares pairs: "a\rb" becomes "a\nb", while "a\r\nb" stays, so no line end is
    // doubled.
    shown.replace(QRegularExpression(QStringLiteral("\r(?!\n)")), QStringLiteral("\n"));
    QMessageBox box(QMessageBox::NoIcon, title, shown, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void tellOnStandardError(const QString &line)
{
    // The text is an argument, not the format, so its percent signs print unchanged.
    std::fprintf(stderr, "bigletters: %s\n", qPrintable(line));
}

namespace {

void tellQtMessage(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    // A null category counts as "default", which gets no prefix; "qt.svg" would give "qt.svg:
    // MESSAGE".
    const QLatin1StringView category(context.category ? context.category : "default");
    tellOnStandardError(category == QLatin1StringView("default")
                            ? message
                            : QStringLiteral("%1: %2").arg(category, message));
}

} // namespace

void tellQtMessagesOnStandardError()
{
    qInstallMessageHandler(tellQtMessage);
}
