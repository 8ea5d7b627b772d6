// SPDX-License-Identifier: GPL-3.0-or-later
#include "keyboard_grab.h"

#include "desktop/x11_connection.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// how long another client's grab is waited out, and how often it is tried meanwhile
constexpr qint64 retryFor = 5000;
constexpr int retryEvery = 100;

} // namespace

KeyboardGrab::KeyboardGrab(QWidget *grabbing)
    : QObject(grabbing), window(grabbing), retry(new QTimer(this))
{
    retry->setInterval(retryEvery);
    connect(retry, &QTimer::timeout, this, &KeyboardGrab::attempt);
}

KeyboardGrab::~KeyboardGrab()
{
    release();
}

void KeyboardGrab::take()
{
    if (held || retry->isActive() || !x11Connection())
        return;
    wanted = true;
    if (QWindow *native = window->windowHandle(); native && !watchingExposure) {
        native->installEventFilter(this);
        watchingExposure = true;
    }
    trying.start();
    attempt();
    if (!held)
        retry->start();
}

bool KeyboardGrab::eventFilter(QObject *watched, QEvent *event)
{
    // The server refuses the grab to a window not yet viewable and drops it, without a word, from
    // one that stops being viewable, as a window manager may unmap and map it again. So it is
    // taken anew the moment the window comes into sight, before its first paint, rather than at
    // the retry's next turn, which may come after the child's first keys.
    if (event->type() == QEvent::Expose && wanted) {
        if (!window->windowHandle()->isExposed())
            held = false;
        else if (!held)
            takeAgain();
    }
    return QObject::eventFilter(watched, event);
}

void KeyboardGrab::allowGrabOnXwayland()
{
    // mutter lets an Xwayland client's grab keep the shell's own shortcuts (the overview,
    // Alt+Tab) from working only for a window whose client asks first; other servers and window
    // managers pass the message by
    xcb_connection_t *connection = x11Connection();
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window->winId());
    // asked of the server once: the grab is tried again at every exposure
    if (mayGrabAtom == XCB_ATOM_NONE)
        mayGrabAtom = x11Atom(connection, "_XWAYLAND_MAY_GRAB_KEYBOARD");
    message.type = mayGrabAtom;
    message.data.data32[0] = 1;
    xcb_send_event(connection, false, x11RootWindow(connection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
}

void KeyboardGrab::release()
{
    wanted = false;
    retry->stop();
    xcb_connection_t *connection = x11Connection();
    if (!held || !connection)
        return;
    xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
    xcb_flush(connection);
    held = false;
}

void KeyboardGrab::takeAgain()
{
    retry->stop();
    held = false;
    take();
}

void KeyboardGrab::attempt()
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return;
    // before every attempt: mutter reads the message only for a window it manages, which it
    // does from the window's mapping on, and the first attempts come before
    allowGrabOnXwayland();
    // owner events: keys still reach the program's window that has the focus, so Tab and the
    // focus between the picture and the hot spot work as without the grab
    const auto cookie =
        xcb_grab_keyboard(connection, true, static_cast<xcb_window_t>(window->winId()),
                          XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    const XcbReply<xcb_grab_keyboard_reply_t> reply(
        xcb_grab_keyboard_reply(connection, cookie, nullptr));
    held = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    if (held) {
        retry->stop();
    } else if (trying.elapsed() >= retryFor) {
        retry->stop();
        if (!gaveUpBefore)
            emit gaveUp();
        gaveUpBefore = true;
    }
}
