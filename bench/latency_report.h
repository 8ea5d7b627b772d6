// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "latency_roles.h"
#include "latency_stats.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// The table a run prints: for each case the program's and each floor's median and p99, the ratio
// the case's goal is about, the goal, and whether this run met it. A miss fails nothing.
class Report
{
public:
    Report(bool shortRun, bool bareWholeWindow, double stuckMs)
        : quick(shortRun), wholeWindow(bareWholeWindow), stuck(stuckMs)
    {}

    void pictureCase(const std::string &name, const PerRole<Samples> &seen,
                     const PerRole<Samples> &first, const PerRole<Samples> &label);
    void burst(const std::string &name, const PerRole<Samples> &times, double decodeMs);
    // the hot spot double-clicked while a photo decodes: until the window is gone, and until
    // the process has ended
    void quit(const Samples &windowGone, const Samples &ended);
    void hold(const PerRole<Samples> &times);
    void startup(const PerRole<Samples> &times);
    // resident memory in MB once started, before any key
    void startMemory(const std::string &name, const PerRole<Samples> &megabytes);
    void memory(const PerRole<long> &residentKb);
    void print() const;

private:
    struct Row
    {
        std::string name;
        PerRole<std::string> cells; // for each contender, "median / p99"
        std::string ratio;
        std::string goal;
        std::optional<bool> met;
    };
    void add(Row row) { rows.push_back(std::move(row)); }

    bool quick;
    bool wholeWindow; // whether the bare floor repainted its whole window at a key
    double stuck;     // how long a key may take before it counts as never shown
    std::vector<Row> rows;
};
