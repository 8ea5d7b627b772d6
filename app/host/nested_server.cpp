// SPDX-License-Identifier: GPL-3.0-or-later
#include "nested_server.h"

#include "app/host/host_report.h"
#include "desktop/x11_connection.h"

#include <QStandardPaths>

#include <array>
#include <csignal>

#include <sys/prctl.h>

namespace {

const QString program = QStringLiteral("Xephyr");
// how long the server may take to start, in milliseconds
constexpr int startWait = 10000;
// how long copying the host's keymap may take, in milliseconds
constexpr int keymapWait = 5000;

} // namespace

NestedServer::NestedServer(const QString &cookieFile, QObject *parent)
    : QObject(parent), authFile(cookieFile)
{
    startLimit.setSingleShot(true);
    startLimit.setInterval(startWait);
    connect(&startLimit, &QTimer::timeout, this, [this] {
        emit failed(QStringLiteral("no display within %1 s").arg(startWait / 1000));
    });
    connect(&server, &QProcess::readyReadStandardOutput, this, &NestedServer::readNumber);
    connect(&server, &QProcess::finished, this, &NestedServer::finished);
    connect(&server, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            emit failed(server.errorString());
    });
    // a host killed outright takes the server with it, so that no nested display is left over
    server.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

NestedServer::~NestedServer()
{
    disconnect(&server, nullptr, this, nullptr);
    if (server.state() != QProcess::NotRunning) {
        server.terminate();
        if (!server.waitForFinished(2000))
            server.kill();
    }
}

bool NestedServer::isInstalled()
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

void NestedServer::start(xcb_window_t parent, xcb_connection_t *host)
{
    // the server writes its display number on its standard output once it takes connections
    QStringList arguments{QStringLiteral("-parent"),    QStringLiteral("0x%1").arg(parent, 0, 16),
                          QStringLiteral("-screen"),    QStringLiteral("1024x768"),
                          QStringLiteral("-displayfd"), QStringLiteral("1"),
                          QStringLiteral("-noreset"),   QStringLiteral("-nolisten"),
                          QStringLiteral("tcp"),        QStringLiteral("-no-host-grab"),
                          QStringLiteral("-auth"),      authFile};
    arguments += keyboardLayoutArguments(host);
    server.start(program, arguments);
    startLimit.start();
}

void NestedServer::readNumber()
{
    if (isReady || !server.canReadLine())
        return;
    bool isNumber = false;
    const int number = QString::fromLatin1(server.readLine()).trimmed().toInt(&isNumber);
    if (!isNumber)
        return;
    startLimit.stop();
    copyKeymap(number);
    isReady = true;
    emit ready(number);
}

void NestedServer::copyKeymap(int number)
{
    // The host's keymap as it is, whatever set it (setxkbmap, xmodmap, the desktop's settings):
    // the XKB names Xephyr was started with are not always compiled into its keymap. xkbcomp
    // comes with every X server, Xephyr's too. It is read with the host display's cookie and
    // written with the nested one's, each xkbcomp knowing only its own display's.
    QProcess reader;
    QProcess writer;
    reader.setStandardOutputProcess(&writer);
    QProcessEnvironment nested = QProcessEnvironment::systemEnvironment();
    nested.insert(QStringLiteral("XAUTHORITY"), authFile);
    writer.setProcessEnvironment(nested);
    writer.setProcessChannelMode(QProcess::MergedChannels);
    reader.start(QStringLiteral("xkbcomp"),
                 {QStringLiteral("-w"), QStringLiteral("0"), QStringLiteral("-xkb"),
                  qEnvironmentVariable("DISPLAY"), QStringLiteral("-o"), QStringLiteral("-")});
    writer.start(QStringLiteral("xkbcomp"),
                 {QStringLiteral("-w"), QStringLiteral("0"), QStringLiteral("-"),
                  QStringLiteral(":%1").arg(number)});
    const auto succeeded = [](QProcess &process) {
        return process.waitForFinished(keymapWait) &&
               process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    };
    const bool read = succeeded(reader);
    if (!read || !succeeded(writer)) {
        reader.kill();
        writer.kill();
        const QString words = read ? QString::fromLocal8Bit(writer.readAll())
                                   : QString::fromLocal8Bit(reader.readAllStandardError());
        reportOnStandardError(
            QStringLiteral("the host's keymap could not be copied to the nested display: %1")
                .arg(words.simplified()));
    }
}

void NestedServer::finished()
{
    startLimit.stop();
    if (isReady)
        emit ended();
    else
        emit failed(lastWords());
}

QString NestedServer::lastWords()
{
    const QStringList lines =
        QString::fromLocal8Bit(server.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    return lines.mid(qMax(0, lines.size() - 3)).join(QStringLiteral("; "));
}

QStringList keyboardLayoutArguments(xcb_connection_t *host)
{
    const xcb_atom_t names = x11Atom(host, "_XKB_RULES_NAMES");
    if (names == XCB_ATOM_NONE)
        return {};
    const auto cookie =
        xcb_get_property(host, false, x11RootWindow(host), names, XCB_ATOM_STRING, 0, 1024);
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(host, cookie, nullptr));
    if (!reply || reply->format != 8)
        return {};
    // rules, model, layout, variant and options, each ended by a NUL
    const QByteArray value(static_cast<const char *>(xcb_get_property_value(reply.get())),
                           xcb_get_property_value_length(reply.get()));
    const QList<QByteArray> parts = value.split('\0');
    static const std::array<const char *, 5> options{"-xkb-rules", "-xkb-model", "-xkb-layout",
                                                     "-xkb-variant", "-xkb-options"};
    QStringList arguments;
    for (std::size_t i = 0; i < options.size() && i < std::size_t(parts.size()); ++i) {
        if (!parts[qsizetype(i)].isEmpty())
            arguments << QString::fromLatin1(options[i])
                      << QString::fromLatin1(parts[qsizetype(i)]);
    }
    return arguments;
}
