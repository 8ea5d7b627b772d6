// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QSize>

class QWidget;

// On Xwayland, whose outputs a client cannot switch for the whole desktop, asks RandR on the
// program's own connection for the mode of the wanted size, once the window is first mapped, and
// then for full screen again. Xwayland emulates the mode for this client alone, and a compositor
// that honours the emulation (mutter) shows the window full screen at that size, scaled to the
// whole output. Nothing needs undoing: the emulation ends with the client. Elsewhere it does
// nothing; without RandR it says so once.
class XwaylandMode : public QObject
{
    Q_OBJECT

public:
    XwaylandMode(QWidget *fullScreen, QSize wanted);

    // The mode was asked for, and the window has not yet reached its size, on the server and in
    // Qt's own geometry both; for a few seconds only, as a compositor may ignore the emulation.
    bool isSettling() const;
    // For a start-up check that failed: asks once more, where the first request may have come
    // too early for the compositor or not at all; whether it asked.
    bool askAgain();
    // Known from the window's first mapping on.
    bool onXwayland() const { return xwayland; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void askOnce();

    QWidget *window;
    QSize size;
    bool asked = false;
    bool xwayland = false;
    bool modeSet = false;
    bool askedAgain = false;
    QElapsedTimer sinceModeSet;
};
