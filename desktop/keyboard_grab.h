// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <cstdint>

class QTimer;
class QWidget;

// An active X keyboard grab on one window: every key, the window manager's chords too, goes to
// the program. It is taken again whenever the window comes into sight, before it paints, as the
// server holds it only for a viewable window. Where another client holds the keyboard it tries
// again for a few seconds, then gives up. Where the program does not run on X11 it does nothing.
class KeyboardGrab : public QObject
{
    Q_OBJECT

public:
    // grabbing: a top-level widget, which owns the grab
    explicit KeyboardGrab(QWidget *grabbing);
    ~KeyboardGrab() override;

    // Takes the grab now, or keeps trying until it is taken or the time is up.
    void take();
    void release();
    // The server drops a grab whose window is unmapped, without a word: takes it anew.
    void takeAgain();
    bool isHeld() const { return held; }

signals:
    // The keyboard stayed another client's for the whole retry time; emitted once at most.
    void gaveUp();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void attempt();
    void allowGrabOnXwayland();

    QWidget *window;
    QTimer *retry;
    QElapsedTimer trying;
    bool held = false;
    bool gaveUpBefore = false;
    bool wanted = false; // from take() to release()
    bool watchingExposure = false;
    std::uint32_t mayGrabAtom = 0; // _XWAYLAND_MAY_GRAB_KEYBOARD, once looked up
};
