// SPDX-License-Identifier: GPL-3.0-or-later
#include "host.h"

#include "app/host/host_report.h"
#include "app/host/nested_server.h"
#include "desktop/focus_keeper.h"
#include "desktop/keyboard_grab.h"
#include "desktop/monitor_covers.h"
#include "desktop/x11_connection.h"
#include "texts/nested_texts.h"

#include <QCoreApplication>
#include <QScreen>

#include <cstdio>
#include <utility>

namespace {

const QColor background(128, 128, 255);
// how often the host looks whether its window is full screen and the keyboard held
constexpr int readinessEvery = 20;
// how long the window manager may take to show the window over the whole screen, in milliseconds
constexpr qint64 fullScreenWait = 5000;

} // namespace

Host::Host(const QString &authFile, NestedCookie nestedCookie)
    : keyboardGrab(new KeyboardGrab(&window)), covers(new MonitorCovers(background, this)),
      server(new NestedServer(authFile, this)), cookie(std::move(nestedCookie))
{
    readiness.setInterval(readinessEvery);
    connect(&readiness, &QTimer::timeout, this, &Host::startServerOnceReady);
    connect(keyboardGrab, &KeyboardGrab::gaveUp, this,
            [this] { refuse(texts::nested::keyboardNotHeld()); });
    connect(server, &NestedServer::ready, this, &Host::serverReady);
    connect(server, &NestedServer::failed, this,
            [this](const QString &detail) { refuse(texts::nested::serverFailed(), detail); });
    connect(server, &NestedServer::ended, this, [this] {
        reportOnStandardError(QStringLiteral("the nested X server ended"));
        emit finished(0);
    });
}

Host::~Host()
{
    // the forwarder hands its last releases on before the server goes
    if (forwarder)
        QCoreApplication::instance()->removeNativeEventFilter(forwarder.get());
}

void Host::open()
{
    window.open();
    covers->show();
    new FocusKeeper(&window);
    sinceOpen.start();
    readiness.start();
}

void Host::startServerOnceReady()
{
    if (refused)
        return;
    if (!window.hasReachedFullScreen()) {
        if (sinceOpen.elapsed() > fullScreenWait)
            refuse(texts::nested::notFullScreen());
        return;
    }
    if (!grabAsked) {
        // a box is for the parent to read over the host's window, which the window manager then
        // no longer activates after it
        const QSize screen = window.screen()->geometry().size();
        if (screen.width() < 1024 || screen.height() < 768) {
            refuse(texts::nested::screenTooSmall(screen.width(), screen.height()));
            return;
        }
        if (!NestedServer::isInstalled()) {
            refuse(texts::nested::serverMissing());
            return;
        }
        // the window manager knows the window only once it is mapped; the grab asks mutter's
        // leave before each attempt
        grabAsked = true;
        keyboardGrab->take();
    }
    if (!keyboardGrab->isHeld())
        return;
    readiness.stop();
    server->start(window.stage(), x11Connection());
}

void Host::serverReady(int number)
{
    if (refused)
        return;
    auto connected = KeyForwarder::connectTo(number, cookie);
    if (const QString *why = std::get_if<QString>(&connected)) {
        refuse(texts::nested::serverFailed(), *why);
        return;
    }
    forwarder = std::move(std::get<std::unique_ptr<KeyForwarder>>(connected));
    QCoreApplication::instance()->installNativeEventFilter(forwarder.get());
    // the launcher starts the program on this display only now that a child cannot leave it
    std::printf("%d\n", number);
    std::fflush(stdout);
}

void Host::refuse(const QString &text, const QString &detail)
{
    if (refused)
        return;
    refused = true;
    readiness.stop();
    // the parent answers the box with the keyboard and the mouse
    keyboardGrab->release();
    tellParent(&window, text, detail);
    emit finished(1);
}
