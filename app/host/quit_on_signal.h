// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QSocketNotifier;

// Ends the event loop on SIGTERM, SIGINT and SIGHUP with the status 128 + the signal's number, so
// that the host's destructors run: the nested server is ended and waited for while the host is
// still there, and whoever waits for the host (the launcher) finds the nested display gone too.
// One at a time.
class QuitOnSignal : public QObject
{
    Q_OBJECT

public:
    QuitOnSignal();
    ~QuitOnSignal() override;
    QuitOnSignal(const QuitOnSignal &) = delete;
    QuitOnSignal &operator=(const QuitOnSignal &) = delete;

private:
    void quit();

    // the handler writes the signal's number into ends[1]; the event loop reads it from ends[0]
    int ends[2] = {-1, -1};
    QSocketNotifier *notifier = nullptr;
};
