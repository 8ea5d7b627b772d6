// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_keeper.h"

#include "desktop/taskbar.h"
#include "desktop/window_layer.h"
#include "desktop/x11_connection.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdint>

WindowKeeper::WindowKeeper(QWidget *kept, std::function<void()> whenBack)
    : QObject(kept), window(kept), afterReturn(std::move(whenBack))
{
    QWindow *native = window->windowHandle();
    if (!native)
        return;
    // a minimised window and one that lost full screen: Qt tells of both as a state change
    connect(native, &QWindow::windowStateChanged, this, &WindowKeeper::bringBackIfTaken);
    // an unmapped one loses its exposure, and nothing else says so
    native->installEventFilter(this);
}

bool WindowKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Expose && !window->windowHandle()->isExposed())
        bringBackIfTaken();
    return QObject::eventFilter(watched, event);
}

bool WindowKeeper::isOutOfSight() const
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return false;
    const XcbReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        connection,
        xcb_get_window_attributes(connection, static_cast<xcb_window_t>(window->winId())),
        nullptr));
    // unmapped itself, or in a window manager's frame that was
    return attributes && attributes->map_state != XCB_MAP_STATE_VIEWABLE;
}

bool WindowKeeper::isWithdrawn() const
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return true;
    const xcb_atom_t wmState = x11Atom(connection, "WM_STATE");
    const XcbReply<xcb_get_property_reply_t> property(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, false, static_cast<xcb_window_t>(window->winId()), wmState,
                         wmState, 0, 1),
        nullptr));
    // no WM_STATE at all (no window manager, or one that deleted it) or the withdrawn state, 0
    if (!property || property->type == XCB_NONE ||
        xcb_get_property_value_length(property.get()) < 4)
        return true;
    return *static_cast<const std::uint32_t *>(xcb_get_property_value(property.get())) == 0;
}

void WindowKeeper::bringBackIfTaken()
{
    // once per turn of the event loop: the window manager's answer to one return comes as several
    // state changes
    if (returnQueued)
        return;
    returnQueued = true;
    QTimer::singleShot(0, this, &WindowKeeper::bringBack);
}

void WindowKeeper::bringBack()
{
    returnQueued = false;
    if (window->isHidden())
        return; // the program's own doing, on its way out
    // the program's own box over it: a window manager may restack or change states for it, and
    // the box, which holds the focus, is not to lose it; the box ends soon enough
    if (QApplication::activeModalWidget())
        return;
    const Qt::WindowStates state = window->windowState();
    // a minimised window is still the window manager's, and Qt maps it again with its new state;
    // one unmapped by another client is not
    const bool unmapped = !(state & Qt::WindowMinimized) && isOutOfSight();
    const bool taken = (state & Qt::WindowMinimized) || !(state & Qt::WindowFullScreen) || unmapped;
    if (!taken)
        return;
    if (unmapped) {
        // A window mapped again before the window manager has withdrawn it is lost: its map
        // request names the old frame, which the window manager then takes down, and it maps
        // nothing (icewm, under load). So wait for the withdrawal, as the window manager marks
        // it in WM_STATE, for a second at most, should the window manager never mark it.
        constexpr int waitsForWithdrawal = 50;
        constexpr int waitMilliseconds = 20;
        if (!isWithdrawn() && withdrawalWaits < waitsForWithdrawal) {
            ++withdrawalWaits;
            returnQueued = true;
            QTimer::singleShot(waitMilliseconds, this, &WindowKeeper::bringBack);
            return;
        }
        // Qt still counts the window as shown, and the window manager, which withdrew it, has
        // dropped its states: withdrawn and shown afresh, it gets them all again before it is
        // mapped, and a new frame
        window->hide();
        keepOffTaskbar(window->windowHandle());
        keepAboveTaskbar(window->windowHandle());
        window->setWindowState(Qt::WindowFullScreen);
        window->show();
    }
    withdrawalWaits = 0;
    window->setWindowState((state & ~Qt::WindowMinimized) | Qt::WindowFullScreen);
    window->raise();
    if (!window->testAttribute(Qt::WA_ShowWithoutActivating))
        window->activateWindow();
    if (afterReturn)
        afterReturn();
}
