// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen_saver_suspension.h"

#include "desktop/x11_connection.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDir>
#include <QFileInfo>

#include <xcb/screensaver.h>

namespace {

const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString path = QStringLiteral("/org/freedesktop/ScreenSaver");

// Only a bus that is already there: asking for the session bus with none would make libdbus
// start a bus of its own for the display, which outlives the program.
bool sessionBusExists()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo(QDir(runtime).filePath(QStringLiteral("bus"))).exists();
}

std::optional<QDBusInterface> desktopScreenSaver()
{
    if (!sessionBusExists())
        return std::nullopt;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(service))
        return std::nullopt;
    return std::make_optional<QDBusInterface>(service, path, service, bus);
}

} // namespace

ScreenSaverSuspension::ScreenSaverSuspension(const QString &reason)
{
    if (xcb_connection_t *connection = x11Connection()) {
        // the server counts suspensions per client and drops this one when the client goes, so a
        // crash cannot leave the screen saver off
        xcb_screensaver_suspend(connection, 1);
        xcb_flush(connection);
        serverSuspended = true;
    }
    if (auto desktop = desktopScreenSaver()) {
        const QDBusReply<uint> cookie =
            desktop->call(QStringLiteral("Inhibit"), QCoreApplication::applicationName(), reason);
        if (cookie.isValid())
            desktopCookie = cookie.value();
    }
}

ScreenSaverSuspension::~ScreenSaverSuspension()
{
    if (serverSuspended) {
        if (xcb_connection_t *connection = x11Connection()) {
            xcb_screensaver_suspend(connection, 0);
            xcb_flush(connection);
        }
    }
    if (desktopCookie) {
        if (auto desktop = desktopScreenSaver())
            desktop->call(QStringLiteral("UnInhibit"), *desktopCookie);
    }
}
