// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <xcb/xcb.h>

#include <optional>

// The nested display's own cookie (MIT-MAGIC-COOKIE-1), from the xauth file the launcher made
// for it in its private folder: the nested server takes only clients that send it, so that no
// other user of the machine reaches the child's screen.
class NestedCookie
{
public:
    // the file's first cookie of that kind; nothing where the file cannot be read or has none
    static std::optional<NestedCookie> read(const QString &file);

    // what xcb_connect_to_display_with_auth_info takes; valid as long as this cookie
    xcb_auth_info_t authInfo();

private:
    NestedCookie(QByteArray name, QByteArray data);

    QByteArray name;
    QByteArray data;
};
