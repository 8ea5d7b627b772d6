// SPDX-License-Identifier: GPL-3.0-or-later
#include "session_bus.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

namespace {

const char addressVariable[] = "DBUS_SESSION_BUS_ADDRESS";
// an address of no transport: libdbus fails to connect to it at once and, the variable being set,
// starts no bus in its place
const char disabledAddress[] = "disabled:";

bool busAtUsualPlace()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo(QDir(runtime).filePath(QStringLiteral("bus"))).exists();
}

} // namespace

bool sessionBusExists()
{
    const QByteArray address = qgetenv(addressVariable);
    if (!address.isEmpty())
        return !address.startsWith(disabledAddress);
    return busAtUsualPlace();
}

void keepFromStartingSessionBus()
{
    if (qEnvironmentVariableIsEmpty(addressVariable) && !busAtUsualPlace())
        qputenv(addressVariable, QByteArray(disabledAddress));
}
