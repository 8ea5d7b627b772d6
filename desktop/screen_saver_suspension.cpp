// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen_saver_suspension.h"

#include "desktop/session_bus.h"
#include "desktop/user_message.h"
#include "desktop/x11_connection.h"
#include "texts/texts.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <xcb/screensaver.h>

namespace {

const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString path = QStringLiteral("/org/freedesktop/ScreenSaver");

// how long the desktop's service may take to answer, in milliseconds: the start goes on
// meanwhile, and the way out waits no longer than this
constexpr int answerWithin = 500;

QDBusMessage screenSaverCall(const QString &method, const QVariantList &arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, method);
    call.setArguments(arguments);
    // a desktop without the service has no screen saver of its own to hold off
    call.setAutoStartService(false);
    return call;
}

} // namespace

ScreenSaverSuspension::ScreenSaverSuspension(const QString &reason)
{
    if (xcb_connection_t *connection = x11Connection()) {
        if (x11HasExtension(connection, &xcb_screensaver_id)) {
            // the server counts suspensions per client and drops this one when the client goes,
            // so a crash cannot leave the screen saver off
            xcb_screensaver_suspend(connection, 1);
            xcb_flush(connection);
            serverSuspended = true;
        } else {
            tellOnStandardError(texts::extensionMissing(QStringLiteral("MIT-SCREEN-SAVER"),
                                                        texts::serverScreenSaverLost()));
        }
    }
    if (!sessionBusExists())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    desktopAnswer = std::make_unique<QDBusPendingCallWatcher>(bus.asyncCall(
        screenSaverCall(QStringLiteral("Inhibit"), {QCoreApplication::applicationName(), reason}),
        answerWithin));
    QObject::connect(desktopAnswer.get(), &QDBusPendingCallWatcher::finished,
                     [this](QDBusPendingCallWatcher *answer) {
                         const QDBusPendingReply<uint> cookie = *answer;
                         if (cookie.isValid())
                             desktopCookie = cookie.value();
                     });
}

ScreenSaverSuspension::~ScreenSaverSuspension()
{
    if (serverSuspended) {
        if (xcb_connection_t *connection = x11Connection()) {
            xcb_screensaver_suspend(connection, 0);
            xcb_flush(connection);
        }
    }
    // an Inhibit still unanswered is dropped: the service lets an inhibition go when the
    // program's bus connection goes, as it does when a program crashes
    if (!desktopCookie)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // waited for, briefly, so that the call leaves before the connection closes
    QDBusPendingCall letGo =
        bus.asyncCall(screenSaverCall(QStringLiteral("UnInhibit"), {*desktopCookie}), answerWithin);
    letGo.waitForFinished();
}
