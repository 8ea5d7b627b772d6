// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/host/host_window.h"
#include "app/host/key_forwarder.h"
#include "app/host/nested_cookie.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <memory>

class KeyboardGrab;
class MonitorCovers;
class NestedServer;

// The nested 1024 × 768 screen as one full-screen surface a child cannot leave: the host's
// window with the nested server in its middle, every other monitor covered, the host keyboard
// held and handed on to the nested server. Only once all of that holds is the nested display
// told on standard output; where any of it cannot be had, the parent is told why in a box and
// the host ends with status 1. The nested server takes only clients with the cookie of the
// xauth file authFile.
class Host : public QObject
{
    Q_OBJECT

public:
    Host(const QString &authFile, NestedCookie cookie);
    ~Host() override;

    void open();

signals:
    // the host is done: 0 once the nested server ended, 1 when it could not keep a child in
    void finished(int status);

private:
    void startServerOnceReady();
    void serverReady(int number);
    void refuse(const QString &text, const QString &detail = QString());

    HostWindow window;
    KeyboardGrab *keyboardGrab;
    MonitorCovers *covers;
    NestedServer *server;
    NestedCookie cookie;
    QTimer readiness;
    QElapsedTimer sinceOpen;
    std::unique_ptr<KeyForwarder> forwarder;
    bool grabAsked = false;
    bool refused = false;
};
