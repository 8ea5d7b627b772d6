// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform_choice.h"

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <string_view>

void preferX11(std::span<char *const> arguments)
{
    // An empty variable counts as unset: an empty QT_QPA_PLATFORM still gets xcb, an empty DISPLAY
    // leaves the choice to Qt.
    if (qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    // Qt takes "-platform NAME" and "--platform NAME" alike
    const bool chosen = std::any_of(arguments.begin(), arguments.end(), [](const char *argument) {
        // A string_view must not be built from null, so a null entry becomes empty.
        const std::string_view word(argument ? argument : "");
        return word == "-platform" || word == "--platform";
    });
    if (!chosen)
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
}
