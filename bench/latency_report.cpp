// SPDX-License-Identifier: GPL-3.0-or-later
#include "latency_report.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr std::size_t program = 0, bare = 1, fair = 2;

std::string number(double value)
{
    if (std::isnan(value))
        return "-";
    if (std::isinf(value))
        return "stuck";
    char text[32];
    std::snprintf(text, sizeof text, value < 100 ? "%.2f" : "%.0f", value);
    return text;
}

std::string cell(const Samples &samples)
{
    if (samples.empty())
        return "-";
    return number(samples.median()) + " / " + number(samples.p99());
}

std::array<std::string, 3> cells(const std::array<Samples, 3> &samples)
{
    return {cell(samples[program]), cell(samples[bare]), cell(samples[fair])};
}

std::string times(double ratio, const char *floor)
{
    if (!std::isfinite(ratio) || ratio == 0)
        return "-";
    char text[48];
    std::snprintf(text, sizeof text, "%.2fx %s", ratio, floor);
    return text;
}

// whether the program's median is within the limit times the floor's; none when the floor's own
// keys did not show, as then there is nothing to compare with
std::optional<bool> within(double programMs, double floorMs, double limit)
{
    if (!std::isfinite(floorMs))
        return std::nullopt;
    return programMs <= limit * floorMs;
}

} // namespace

void Report::pictureCase(const std::string &name, const std::array<Samples, 3> &seen,
                         const std::array<Samples, 3> &first, const std::array<Samples, 3> &label)
{
    const auto ratio = [](const std::array<Samples, 3> &samples, std::size_t floor) {
        return samples[program].median() / samples[floor].median();
    };
    std::optional<bool> seenMet = within(seen[program].median(), seen[bare].median(), 1.25);
    if (seenMet)
        seenMet = *seenMet && seen[program].p99() < 8;
    add({name + ", seen before", cells(seen), times(ratio(seen, bare), "bare"),
         "<= 1.25x bare, p99 < 8 ms", seenMet});
    add({name + ", first seen", cells(first), times(ratio(first, fair), "fair"), "<= 1.05x fair",
         within(first[program].median(), first[fair].median(), 1.05)});
    add({name + ", label", cells(label), times(ratio(label, bare), "bare"), "<= 1.3x bare",
         within(label[program].median(), label[bare].median(), 1.3)});
}

void Report::burst(const std::string &name, const std::array<Samples, 3> &samples, double decodeMs)
{
    const double limit = decodeMs + 50;
    char goal[64];
    std::snprintf(goal, sizeof goal, "<= one decode + 50 ms = %s ms", number(limit).c_str());
    add({name, cells(samples), times(samples[program].median() / samples[bare].median(), "bare"),
         goal,
         std::isfinite(limit) ? std::optional(samples[program].p99() <= limit) : std::nullopt});
}

void Report::quit(const Samples &windowGone, const Samples &ended)
{
    add({"hot spot mid-decode, window gone",
         {cell(windowGone), "-", "-"},
         "-",
         "<= 100 ms",
         windowGone.empty() ? std::nullopt : std::optional(windowGone.p99() <= 100)});
    add({"hot spot mid-decode, process ended",
         {cell(ended), "-", "-"},
         "-",
         "<= 100 ms",
         ended.empty() ? std::nullopt : std::optional(ended.p99() <= 100)});
}

void Report::hold(const std::array<Samples, 3> &samples)
{
    add({"held key, release to still", cells(samples),
         times(samples[program].median() / samples[bare].median(), "bare"),
         "<= 100 ms after release", samples[program].p99() <= 100});
}

void Report::startup(const std::array<Samples, 3> &samples)
{
    add({"start-up, exec to first pixel", cells(samples),
         times(samples[program].median() / samples[bare].median(), "bare"), "<= 1.1x bare",
         within(samples[program].median(), samples[bare].median(), 1.1)});
}

void Report::memory(const std::array<long, 3> &residentKb)
{
    std::array<std::string, 3> text;
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = number(static_cast<double>(residentKb[i]) / 1024) + " MB";
    const double limitKb = 1.1 * static_cast<double>(residentKb[bare]) + 30 * 1024;
    add({"resident memory (VmRSS)", text,
         times(static_cast<double>(residentKb[program]) / static_cast<double>(residentKb[bare]),
               "bare"),
         "<= 1.1x bare + 30 MB cache", static_cast<double>(residentKb[program]) <= limitKb});
}

void Report::print() const
{
    std::printf("\nkey_latency (%s run%s): times in ms from the key to the screen, median / p99\n",
                quick ? "quick" : "full",
                wholeWindow ? ", bare floor repainting its whole window" : "");
    const char *format = "%-38s %-17s %-17s %-17s %-12s %-31s %s\n";
    std::printf(format, "case", "program", "bare floor", "fair floor", "ratio", "goal", "");
    for (const Row &row : rows) {
        const char *verdict = !row.met ? "-" : *row.met ? "PASS" : "miss";
        std::printf(format, row.name.c_str(), row.cells[0].c_str(), row.cells[1].c_str(),
                    row.cells[2].c_str(), row.ratio.c_str(), row.goal.c_str(), verdict);
    }
    std::printf("\nstuck: the key's picture was not on the screen %.0f s after the key.\n",
                stuck / 1000);
    std::printf("Benchmarks gate nothing: a miss is news, not a failure.\n");
}
