// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <xcb/xcb.h>

// The nested 1024 × 768 X server (Xephyr), drawn into a window of the host's. It takes only
// clients with the cookie of its xauth file. It ends with the host, however the host ends: when
// the host is killed outright the kernel ends it too.
class NestedServer : public QObject
{
    Q_OBJECT

public:
    NestedServer(const QString &authFile, QObject *parent);
    ~NestedServer() override;

    // whether Xephyr is installed
    static bool isInstalled();
    // Starts the server in the window parent, whose size it takes, with the keyboard layout
    // of the host display (its XKB names, from host).
    void start(xcb_window_t parent, xcb_connection_t *host);

signals:
    // the server takes connections as the display :number
    void ready(int number);
    // the server did not start; detail: its last words
    void failed(const QString &detail);
    // the server ended after it was ready
    void ended();

private:
    void readNumber();
    // gives the nested display :number the host display's keymap
    void copyKeymap(int number);
    void finished();
    QString lastWords();

    const QString authFile;
    QProcess server;
    QTimer startLimit;
    bool isReady = false;
};

// The host display's keyboard layout as Xephyr's options (-xkb-layout si ...), read from the
// _XKB_RULES_NAMES of its root window; empty where it has none.
QStringList keyboardLayoutArguments(xcb_connection_t *host);
