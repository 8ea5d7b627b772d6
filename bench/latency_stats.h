// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

// Times of one case on one program, in milliseconds; keys that never showed are counted apart.
struct Samples
{
    std::vector<double> ms;
    int timeouts = 0;

    void add(double value) { ms.push_back(value); }
    bool empty() const { return ms.empty() && timeouts == 0; }

    // nearest rank, with the keys that never showed ranked last
    double quantile(double q) const
    {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t count = sorted.size() + static_cast<std::size_t>(timeouts);
        if (count == 0)
            return NAN;
        const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(count)));
        const std::size_t index = rank == 0 ? 0 : rank - 1;
        return index < sorted.size() ? sorted[index] : INFINITY;
    }
    double median() const { return quantile(0.5); }
    double p99() const { return quantile(0.99); }
};
