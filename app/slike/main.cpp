// SPDX-License-Identifier: GPL-3.0-or-later
// bigletters-slike: the picture folder's tool for parents and teachers. It judges a folder with
// the program's own key path and decoder, and makes ready files from photos.
#include "commands.h"
#include "slike_texts.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QTextStream>

#include <atomic>
#include <csignal>
#include <cstdio>

namespace {

// a signal handler can reach nothing else; make looks at it between its steps
std::atomic<bool> interruptRequested{false};

extern "C" void onInterrupt(int)
{
    interruptRequested = true;
}

// Ctrl+C lets the file being made be thrown away instead of ending in the middle of it
void catchInterrupt()
{
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

// the megabytes one source photo may take decoded: a 100-megapixel photo at 4 bytes a pixel
constexpr int sourceLimitMegabytes = 512;

} // namespace

int badUsage(const QString &reason)
{
    QTextStream(stderr) << slike_texts::badUsage(reason);
    return BadUsage;
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty())
        return badUsage(slike_texts::missingArgument(QStringLiteral("check ali make")));
    const QString command = arguments.takeFirst();
    if (command == QStringLiteral("--help") || command == QStringLiteral("-h")) {
        QTextStream(stdout) << slike_texts::usage();
        return AllShown;
    }
    if (command == QStringLiteral("check"))
        return runCheck(arguments);
    if (command == QStringLiteral("make")) {
        QImageReader::setAllocationLimit(sourceLimitMegabytes);
        catchInterrupt();
        return runMake(arguments, interruptRequested);
    }
    return badUsage(slike_texts::unexpectedArgument(command));
}
