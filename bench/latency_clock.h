// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <thread>

// Every time of the benchmark is taken from the monotonic clock, in milliseconds.
using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline void pause(double ms)
{
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
}
