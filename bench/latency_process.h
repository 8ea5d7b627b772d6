// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

// A program the driver started, on one X screen, in one folder. It is ended (SIGTERM, then
// SIGKILL) and reaped by its own process id when this object goes.
class Process
{
public:
    // Starts the program; throws std::runtime_error when it cannot.
    Process(const std::string &program, const std::vector<std::string> &arguments,
            const std::string &folder, const std::string &display);
    ~Process();
    Process(const Process &) = delete;
    Process &operator=(const Process &) = delete;

    bool alive() const;
    // VmRSS of /proc/PID/status, in kB; 0 once it has ended.
    long residentKb() const;
    // Processor time it has used, user and system, in clock ticks; -1 once it has ended.
    long long cpuTicks() const;

private:
    // -1 once reaped, so that no signal can reach a process that took the number over
    mutable pid_t pid = -1;
};
