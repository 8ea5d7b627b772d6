// SPDX-License-Identifier: GPL-3.0-or-later
// bigletters-slike: the picture folder's tool for parents and teachers. It judges a folder with
// the program's own key path and decoder, and makes ready files from photos.
#include "commands.h"
#include "reporter.h"
#include "slike_texts.h"

#include "layout/layout.h"
#include "platform/code_page.h"
#include "texts/texts.h"

#include <QCoreApplication>
#include <QTextStream>

#include <array>
#include <cstdio>
#include <exception>
#include <functional>
#include <new>

namespace {

// Qt's readers and libpng speak English to developers through Qt's messages; a parent reads
// only the tool's own lines
void keepQuiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg)
        reporter::tell(slike_texts::failed(message));
}

struct Command
{
    const char *name;
    std::function<int(const QStringList &, const QSize &)> run;
};

int run(QStringList arguments)
{
    if (arguments.isEmpty())
        return badUsage(
            slike_texts::missingArgument(QStringLiteral("ukaz: check, make ali posnemi")));
    const QString command = arguments.takeFirst();
    if (command == QStringLiteral("--help") || command == QStringLiteral("-h")) {
        QTextStream(stdout) << slike_texts::usage();
        return AllShown;
    }
    // every command reads names in the keys' code page; a system without it is told so in the
    // program's own words, once, before anything is looked at
    try {
        CodePage::centralEuropean();
    } catch (const std::exception &) {
        reporter::tell(texts::codePageMissing());
        return SomethingWrong;
    }
    // one file per command; the area is the program's, from its layout table
    const std::array commands{Command{"check", runCheck}, Command{"make", runMake},
                              Command{"posnemi", runPosnemi}};
    for (const Command &each : commands) {
        if (command == QLatin1String(each.name))
            return each.run(arguments, layoutPixels(u"Picture1").size());
    }
    return badUsage(slike_texts::unexpectedArgument(command));
}

} // namespace

int badUsage(const QString &reason)
{
    reporter::tell(slike_texts::badUsage(reason).trimmed());
    return BadUsage;
}

int main(int argc, char *argv[])
{
    qInstallMessageHandler(keepQuiet);
    try {
        QCoreApplication app(argc, argv);
        return run(QCoreApplication::arguments().mid(1));
    } catch (const std::bad_alloc &) {
        reporter::tell(slike_texts::failed(QStringLiteral("zmanjkalo je pomnilnika")));
    } catch (const std::exception &error) {
        // the code page's absence among them: the system's iconv lacks windows-1250
        reporter::tell(slike_texts::failed(QString::fromLocal8Bit(error.what())));
    }
    return SomethingWrong;
}
