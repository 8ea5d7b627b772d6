// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <xcb/xcb.h>

// The host's one full-screen window: the program's background colour everywhere, and in its
// middle a native child window of exactly 1024 × 768, the stage, in which the nested X server
// draws its screen. Closing it from the window manager does nothing.
class HostWindow : public QWidget
{
    Q_OBJECT

public:
    HostWindow();

    // Shows the window full screen on the primary monitor, off the task bar and above it.
    void open();
    // true once the window is mapped at the size of its screen
    bool hasReachedFullScreen() const;
    // the X window the nested server takes as its parent
    xcb_window_t stage() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void centreStage();

    QWidget *stageWidget;
};
