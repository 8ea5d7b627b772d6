// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>
#include <optional>

class QDBusPendingCallWatcher;

// Keeps the screen from blanking, dimming or locking for its lifetime: it suspends the X server's
// screen saver and display power saving, and asks the desktop's screen saver service, where a
// session bus offers one, to hold off. Both are resumed when it ends. The service is asked
// without waiting for it, so a service that never answers delays nothing.
class ScreenSaverSuspension
{
public:
    // reason: what the desktop may show its user as the cause
    explicit ScreenSaverSuspension(const QString &reason);
    ~ScreenSaverSuspension();
    ScreenSaverSuspension(const ScreenSaverSuspension &) = delete;
    ScreenSaverSuspension &operator=(const ScreenSaverSuspension &) = delete;

private:
    bool serverSuspended = false;
    std::unique_ptr<QDBusPendingCallWatcher> desktopAnswer;
    std::optional<uint> desktopCookie;
};
