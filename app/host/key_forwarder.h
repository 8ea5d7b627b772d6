// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractNativeEventFilter>
#include <QString>

#include "app/host/nested_cookie.h"

#include <xcb/xcb.h>

#include <bitset>
#include <cstdint>
#include <memory>
#include <variant>

// Hands every key the host receives under its keyboard grab to the nested X server, as if
// typed on the nested server's own keyboard (XTEST), and keeps it from the host's widgets. Keys
// go by key code: the nested server is started with the host's keyboard layout, so that a code
// means the same key on both. Install it on the application once it is made.
class KeyForwarder : public QAbstractNativeEventFilter
{
public:
    // a forwarder to the nested display :number, which takes the cookie, or why there is none
    static std::variant<std::unique_ptr<KeyForwarder>, QString> connectTo(int number,
                                                                          NestedCookie &cookie);
    // releases on the nested server every key still held there
    ~KeyForwarder() override;
    KeyForwarder(const KeyForwarder &) = delete;
    KeyForwarder &operator=(const KeyForwarder &) = delete;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    struct Disconnect
    {
        void operator()(xcb_connection_t *connection) const { xcb_disconnect(connection); }
    };
    using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

    explicit KeyForwarder(Connection connection);
    void send(std::uint8_t type, xcb_keycode_t key);

    Connection nested;
    // the keys pressed on the nested server and not yet released: a key the host's auto-repeat
    // presses again is not passed on, as the nested server repeats a held key itself
    std::bitset<256> down;
};
