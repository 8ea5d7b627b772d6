// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "latency_stats.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// The table a run prints: for each case the program's and the floors' median and p99, the ratio
// the case's goal is about, the goal, and whether this run met it. A miss fails nothing.
class Report
{
public:
    Report(bool shortRun, bool bareWholeWindow, double stuckMs)
        : quick(shortRun), wholeWindow(bareWholeWindow), stuck(stuckMs)
    {}

    void pictureCase(const std::string &name, const std::array<Samples, 3> &seen,
                     const std::array<Samples, 3> &first, const std::array<Samples, 3> &label);
    void burst(const std::string &name, const std::array<Samples, 3> &times, double decodeMs);
    // the hot spot double-clicked while a photo decodes: until the window is gone, and until
    // the process has ended
    void quit(const Samples &windowGone, const Samples &ended);
    void hold(const std::array<Samples, 3> &times);
    void startup(const std::array<Samples, 3> &times);
    void memory(const std::array<long, 3> &residentKb);
    void print() const;

private:
    struct Row
    {
        std::string name;
        std::array<std::string, 3> cells; // program, bare floor, fair floor: "median / p99"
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
