// SPDX-License-Identifier: GPL-3.0-or-later
// bigletters-host: the nested 1024 × 768 screen the launcher shows the program on where the
// desktop's screen cannot be switched, as one full-screen surface a child cannot leave. It prints
// the nested display's number on standard output once the host keyboard is held, and runs until
// the nested server ends or it is ended.
//   usage: bigletters-host --auth FILE   FILE: the xauth file of the nested display's cookie, which
//          the launcher makes in its private folder
#include "app/host/host.h"
#include "app/host/host_report.h"
#include "app/host/quit_on_signal.h"
#include "desktop/screen_saver_suspension.h"
#include "desktop/x11_connection.h"
#include "texts/nested_texts.h"
#include "texts/texts.h"

#include <QApplication>
#include <QCommandLineParser>

#include <optional>
#include <utility>

int main(int argc, char *argv[])
{
    // only X11 has the keyboard grab and the nested server's parent window
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    // the host ends when its work does, never by closing windows
    app.setQuitOnLastWindowClosed(false);
    if (!x11Connection()) {
        reportOnStandardError(texts::nested::noX11(QGuiApplication::platformName()));
        return 2;
    }
    QCommandLineParser parser;
    const QCommandLineOption auth(QStringLiteral("auth"), QString(), QStringLiteral("FILE"));
    parser.addOption(auth);
    parser.process(app);
    // never a nested display open to every user of the machine
    std::optional<NestedCookie> cookie = NestedCookie::read(parser.value(auth));
    if (!cookie) {
        reportOnStandardError(texts::nested::noCookie(parser.value(auth)));
        return 2;
    }
    const ScreenSaverSuspension awake(texts::screenSaverHeldOff());
    Host host(parser.value(auth), std::move(*cookie));
    // after the host, so that it goes first: a second signal while the host ends ends it at once
    const QuitOnSignal quitOnSignal;
    QObject::connect(&host, &Host::finished, &app, &QCoreApplication::exit);
    host.open();
    return app.exec();
}
