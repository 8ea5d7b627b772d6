// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QObject>

class QTimer;
class QWidget;

// An active X keyboard grab on one window: every key, the window manager's chords too, goes to
// the program. Where another client holds the keyboard it tries again for a few seconds, then
// gives up. Where the program does not run on X11 it does nothing.
class KeyboardGrab : public QObject
{
    Q_OBJECT

public:
    // window: a top-level widget, which owns the grab
    explicit KeyboardGrab(QWidget *window);
    ~KeyboardGrab() override;

    // Takes the grab now, or keeps trying until it is taken or the time is up.
    void take();
    void release();
    bool isHeld() const { return held; }

signals:
    // The keyboard stayed another client's for the whole retry time; emitted once at most.
    void gaveUp();

private:
    void attempt();

    QWidget *window;
    QTimer *retry;
    QElapsedTimer trying;
    bool held = false;
    bool gaveUpBefore = false;
};

// Releases the grab for its lifetime, so that a modal box takes Enter, and takes it again after.
class GrabPause
{
public:
    explicit GrabPause(KeyboardGrab &grab);
    ~GrabPause();
    GrabPause(const GrabPause &) = delete;
    GrabPause &operator=(const GrabPause &) = delete;

private:
    KeyboardGrab &grab;
};
