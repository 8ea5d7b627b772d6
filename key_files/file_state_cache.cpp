// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_state_cache.h"

#include <ctime>

namespace {

constexpr std::int64_t nsPerSecond = 1'000'000'000;

} // namespace

namespace racyState {

std::int64_t nowNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return std::int64_t(now.tv_sec) * nsPerSecond + now.tv_nsec;
}

std::int64_t windowNs(const FileIdentity &identity)
{
    // times in whole seconds come from a file system that keeps no finer ones: vfat's are two
    // seconds apart; finer times still move only at the kernel's tick, 10 ms at the slowest
    const bool wholeSeconds =
        identity.modifiedNs % nsPerSecond == 0 && identity.changedNs % nsPerSecond == 0;
    return wholeSeconds ? 2 * nsPerSecond : 20'000'000;
}

bool isRacy(const FileIdentity &identity, std::int64_t keptAtNs)
{
    return keptAtNs - std::max(identity.modifiedNs, identity.changedNs) < windowNs(identity);
}

std::int64_t trustedFromNs(const FileIdentity &identity)
{
    return std::max(identity.modifiedNs, identity.changedNs) + windowNs(identity);
}

} // namespace racyState
