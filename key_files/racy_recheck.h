// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

// The files whose kept entries were racy (key_files/file_state_cache.h) are decoded once more
// ahead once their time is past, so that their next key finds them trusted. This tells which
// is due.
struct RacyDue
{
    std::optional<QString> file;    // due now, taken off the list
    std::optional<int> lookAgainMs; // none is due yet: when to look again
};

// Of the files, the first one whose entry may be trusted by now, taken off the list, with those
// before it that are racy no more (decoded again for a key since, or put out). trustedFromNs
// tells, for a file whose entry is still racy, the moment from which a decode of it would be
// trusted. A file dated in the future stays racy: it is looked at again once a minute at most.
RacyDue firstDue(QStringList &files,
                 const std::function<std::optional<std::int64_t>(const QString &)> &trustedFromNs);
