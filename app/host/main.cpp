// SPDX-License-Identifier: GPL-3.0-or-later
// bigletters-host: the nested 1024 × 768 screen the launcher shows the program on where the
// desktop's screen cannot be switched, as one full-screen surface a child cannot leave. It prints
// the nested display's number on standard output once the host keyboard is held, and runs until
// the nested server ends or it is ended.
#include "app/host/host.h"
#include "app/host/host_report.h"
#include "desktop/screen_saver_suspension.h"
#include "desktop/x11_connection.h"
#include "texts/nested_texts.h"
#include "texts/texts.h"

#include <QApplication>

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
    const ScreenSaverSuspension awake(texts::screenSaverHeldOff());
    Host host;
    QObject::connect(&host, &Host::finished, &app, &QCoreApplication::exit);
    host.open();
    return app.exec();
}
