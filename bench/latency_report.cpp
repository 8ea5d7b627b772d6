// SPDX-License-Identifier: GPL-3.0-or-later
#include "latency_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Turns the samples of each benchmark case into table rows and prints them. Each case method
// builds a text cell for every contender, a ratio of the program to one floor, the goal in words
// and an optional verdict, and passes them to add; print then walks the rows. An empty verdict
// means there was nothing to judge by. These indices pick a contender's column out of the PerRole
// arrays.
constexpr std::size_t program = indexOf(Role::Program), bare = indexOf(Role::Bare),
                      fair = indexOf(Role::Fair), cached = indexOf(Role::Cached);

// Two decimals below 100, none from there on: 12.345 keeps its fraction, 250.4 becomes "250". NaN
// and infinity are caught first, as printf would write them out as words.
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

// Keeps the order of the roles, so each cell lands under its heading in print.
PerRole<std::string> cells(const PerRole<Samples> &samples)
{
    PerRole<std::string> text;
    std::transform(samples.begin(), samples.end(), text.begin(), cell);
    return text;
}

// the program's cell alone, the floors' left out
PerRole<std::string> programCell(const Samples &samples)
{
    PerRole<std::string> text;
    text.fill("-");
    text[program] = cell(samples);
    return text;
}

// A ratio that is zero, infinite or NaN, as when a median is missing or infinite, gives "-" and
// not a misleading figure. Otherwise 1.234 against "bare" reads "1.23x bare".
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
    // With a floor of 10 ms and a limit of 1.1 the program may take 11 ms. A program median that
    // is infinite or NaN compares false and so counts as a miss.
    return programMs <= limit * floorMs;
}

} // namespace

// Adds three rows, each against another floor: keys seen before against cached, first seen against
// fair, labels against bare.
void Report::pictureCase(const std::string &name, const PerRole<Samples> &seen,
                         const PerRole<Samples> &first, const PerRole<Samples> &label)
{
    const auto ratio = [](const PerRole<Samples> &samples, std::size_t floor) {
        return samples[program].median() / samples[floor].median();
    };
    // a key seen before against the floor that draws the same pixels from its own cache
    std::optional<bool> seenMet = within(seen[program].median(), seen[cached].median(), 1.1);
    // The p99 bound is added only when the floor gave a verdict. Medians of 5.4 against 5.0 ms
    // meet the 1.1 limit of 5.5, but a p99 of 9 ms still makes it a miss.
    if (seenMet)
        seenMet = *seenMet && seen[program].p99() < 8;
    add({name + ", seen before", cells(seen), times(ratio(seen, cached), "cached"),
         "<= 1.1x cached, p99 < 8 ms", seenMet});
    add({name + ", first seen", cells(first), times(ratio(first, fair), "fair"), "<= 1.05x fair",
         within(first[program].median(), first[fair].median(), 1.05)});
    add({name + ", label", cells(label), times(ratio(label, bare), "bare"), "<= 1.3x bare",
         within(label[program].median(), label[bare].median(), 1.3)});
}

void Report::burst(const std::string &name, const PerRole<Samples> &samples, double decodeMs)
{
    // A decode of 120 ms gives a limit of 170 ms, which the goal text spells out. A decodeMs that
    // is not finite leaves the row without a verdict. The program's p99 is judged; bare serves
    // only for the ratio.
    const double limit = decodeMs + 50;
    char goal[64];
    std::snprintf(goal, sizeof goal, "<= one decode + 50 ms = %s ms", number(limit).c_str());
    add({name, cells(samples), times(samples[program].median() / samples[bare].median(), "bare"),
         goal,
         std::isfinite(limit) ? std::optional(samples[program].p99() <= limit) : std::nullopt});
}

// No floor takes part, so both rows show the program's cell alone and no ratio. Without samples
// the verdict stays empty.
void Report::quit(const Samples &windowGone, const Samples &ended)
{
    add({"hot spot mid-decode, window gone", programCell(windowGone), "-", "<= 100 ms",
         windowGone.empty() ? std::nullopt : std::optional(windowGone.p99() <= 100)});
    add({"hot spot mid-decode, process ended", programCell(ended), "-", "<= 100 ms",
         ended.empty() ? std::nullopt : std::optional(ended.p99() <= 100)});
}

// The verdict rests on the program's p99 alone; the ratio to bare is there for reading.
void Report::hold(const PerRole<Samples> &samples)
{
    add({"held key, release to still", cells(samples),
         times(samples[program].median() / samples[bare].median(), "bare"),
         "<= 100 ms after release", samples[program].p99() <= 100});
}

void Report::startup(const PerRole<Samples> &samples)
{
    // every start within the goal, not just the median: the slowest start against the bare
    // floor's slowest
    const bool everyStart = samples[program].p99() <= 1.1 * samples[bare].p99();
    const std::optional<bool> median =
        within(samples[program].median(), samples[bare].median(), 1.1);
    // Both conditions must hold. With bare at 50 ms median and 60 ms p99 the limits are 55 and 66,
    // so a program at 54 and 70 misses. If bare's median is not finite, no verdict is given,
    // whatever the p99 says.
    add({"start-up, exec to first pixel", cells(samples),
         times(samples[program].median() / samples[bare].median(), "bare"),
         "<= 1.1x bare, median and p99", median ? std::optional(*median && everyStart) : median});
}

// Judges medians only, and the samples must already be in megabytes, since the cells are labelled
// MB without conversion.
void Report::startMemory(const std::string &name, const PerRole<Samples> &megabytes)
{
    PerRole<std::string> text;
    std::transform(megabytes.begin(), megabytes.end(), text.begin(), [](const Samples &samples) {
        return samples.empty() ? std::string("-") : number(samples.median()) + " MB";
    });
    add({name, text, times(megabytes[program].median() / megabytes[bare].median(), "bare"),
         "<= 1.1x bare", within(megabytes[program].median(), megabytes[bare].median(), 1.1)});
}

void Report::memory(const PerRole<long> &residentKb)
{
    PerRole<std::string> text;
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = number(static_cast<double>(residentKb[i]) / 1024) + " MB";
    // In kB, like the input: a bare floor of 40000 kB allows 44000 + 30720 = 74720 kB. The cells
    // above are divided by 1024 for display only.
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
    // Headings and rows go through this one function, so their column widths cannot drift apart.
    // Longer text is not cut and pushes the rest of its line to the right.
    const auto line = [](const std::string &name, const PerRole<std::string> &cellTexts,
                         const std::string &ratio, const std::string &goal, const char *verdict) {
        std::printf("%-38s", name.c_str());
        for (const std::string &text : cellTexts)
            std::printf(" %-17s", text.c_str());
        std::printf(" %-14s %-31s %s\n", ratio.c_str(), goal.c_str(), verdict);
    };
    PerRole<std::string> headings;
    std::transform(roleNames.begin(), roleNames.end(), headings.begin(),
                   [](const RoleNames &names) { return std::string(names.column); });
    line("case", headings, "ratio", "goal", "");
    // An empty verdict prints "-", so a case that could not be judged is not taken for a miss.
    for (const Row &row : rows)
        line(row.name, row.cells, row.ratio, row.goal, !row.met ? "-" : *row.met ? "PASS" : "miss");
    std::printf("\nstuck: the key's picture was not on the screen %.0f s after the key.\n",
                stuck / 1000);
    std::printf("Benchmarks gate nothing: a miss is news, not a failure.\n");
}
