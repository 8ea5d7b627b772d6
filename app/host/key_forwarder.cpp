// SPDX-License-Identifier: GPL-3.0-or-later
#include "key_forwarder.h"

#include "desktop/x11_connection.h"

#include <xcb/xtest.h>

// Replays the host's key events on a nested display over a connection of its own, using XTEST.
// connectTo yields a forwarder only once both the connection and the extension are confirmed, so
// the other methods need not check again. The event filter keeps down in step with what was sent,
// and the destructor reads down to release what is left.
std::variant<std::unique_ptr<KeyForwarder>, QString> KeyForwarder::connectTo(int number,
                                                                             NestedCookie &cookie)
{
    const QByteArray display = ':' + QByteArray::number(number);
    xcb_auth_info_t auth = cookie.authInfo();
    Connection connection(
        xcb_connect_to_display_with_auth_info(display.constData(), &auth, nullptr));
    if (xcb_connection_has_error(connection.get()))
        return QStringLiteral("cannot connect to the nested display %1")
            .arg(QString::fromLatin1(display));
    if (!x11HasExtension(connection.get(), &xcb_test_id))
        return QStringLiteral("the nested display %1 has no XTEST extension")
            .arg(QString::fromLatin1(display));
    return std::unique_ptr<KeyForwarder>(new KeyForwarder(std::move(connection)));
}

KeyForwarder::KeyForwarder(Connection connection) : nested(std::move(connection)) {}

KeyForwarder::~KeyForwarder()
{
    // This body runs before nested is destroyed, so the connection is still open; without these
    // releases a held key would stay pressed there.
    for (std::size_t key = 0; key < down.size(); ++key) {
        if (down[key])
            send(XCB_KEY_RELEASE, static_cast<xcb_keycode_t>(key));
    }
    xcb_flush(nested.get());
}

bool KeyForwarder::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // the top bit marks an event another client sent rather than a key pressed: dropped
    const std::uint8_t type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    if (event->response_type & 0x80)
        return true;
    const xcb_keycode_t key = reinterpret_cast<const xcb_key_press_event_t *>(event)->detail;
    const bool pressing = type == XCB_KEY_PRESS;
    // Only a change of state is sent: a second press of key 38 finds down[38] already true, and a
    // release whose press was never forwarded finds it false.
    if (down[key] != pressing) {
        down[key] = pressing;
        send(type, key);
        xcb_flush(nested.get());
    }
    // the host's widgets never see a key: every key is the nested program's
    return true;
}

void KeyForwarder::send(std::uint8_t type, xcb_keycode_t key)
{
    xcb_test_fake_input(nested.get(), type, key, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
}
