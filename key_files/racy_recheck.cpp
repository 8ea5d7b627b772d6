// SPDX-License-Identifier: GPL-3.0-or-later
#include "racy_recheck.h"

#include "key_files/file_state_cache.h"

#include <algorithm>

// Works from the front of the list, dropping files that have no moment to wait for, until one is
// due or must still wait; that one stays first, and those behind it are not looked at.
RacyDue firstDue(QStringList &files,
                 const std::function<std::optional<std::int64_t>(const QString &)> &trustedFromNs)
{
    while (!files.isEmpty()) {
        const std::optional<std::int64_t> until = trustedFromNs(files.first());
        if (!until) {
            files.removeFirst();
            continue;
        }
        const std::int64_t left = *until - racyState::nowNs();
        // Adding one avoids waking too early: 1,500,000 ns left gives 2 ms.
        if (left > 0)
            return {std::nullopt,
                    static_cast<int>(std::min<std::int64_t>(left / 1'000'000 + 1, 60'000))};
        return {files.takeFirst(), std::nullopt};
    }
    return {};
}
