// SPDX-License-Identifier: GPL-3.0-or-later
#include "nested_cookie.h"

#include <QFile>

#include <X11/Xauth.h>

#include <cstdio>
#include <memory>
#include <utility>

namespace {

// Walks an xauth file entry by entry, keeps the first non-empty cookie of this one kind and later
// lends its bytes to xcb. The deleters free the file and each entry on every return path.
const QByteArray cookieKind = QByteArrayLiteral("MIT-MAGIC-COOKIE-1");

struct CloseFile
{
    void operator()(std::FILE *file) const { std::fclose(file); }
};
struct DisposeEntry
{
    void operator()(Xauth *entry) const { XauDisposeAuth(entry); }
};

} // namespace

NestedCookie::NestedCookie(QByteArray kind, QByteArray secret)
    : name(std::move(kind)), data(std::move(secret))
{}

std::optional<NestedCookie> NestedCookie::read(const QString &file)
{
    const std::unique_ptr<std::FILE, CloseFile> stream(
        std::fopen(QFile::encodeName(file).constData(), "rb"));
    if (!stream)
        return std::nullopt;
    while (true) {
        const std::unique_ptr<Xauth, DisposeEntry> entry(XauReadAuth(stream.get()));
        // Null means that no further entry could be read, as at the end of the file, and ends the
        // loop.
        if (!entry)
            return std::nullopt;
        // Xauth fields are counted, not NUL-terminated, so the length goes along.
        const QByteArray kind(entry->name, entry->name_length);
        if (kind == cookieKind && entry->data_length > 0)
            return NestedCookie(kind, QByteArray(entry->data, entry->data_length));
    }
}

xcb_auth_info_t NestedCookie::authInfo()
{
    return {int(name.size()), name.data(), int(data.size()), data.data()};
}
