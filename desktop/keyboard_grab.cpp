// SPDX-License-Identifier: GPL-3.0-or-later
#include "keyboard_grab.h"

#include "desktop/x11_connection.h"

#include <QTimer>
#include <QWidget>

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
    trying.start();
    attempt();
    if (!held)
        retry->start();
}

void KeyboardGrab::release()
{
    retry->stop();
    xcb_connection_t *connection = x11Connection();
    if (!held || !connection)
        return;
    xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
    xcb_flush(connection);
    held = false;
}

void KeyboardGrab::attempt()
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return;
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

GrabPause::GrabPause(KeyboardGrab &paused) : grab(paused)
{
    grab.release();
}

GrabPause::~GrabPause()
{
    grab.take();
}
