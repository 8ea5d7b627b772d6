// SPDX-License-Identifier: GPL-3.0-or-later
#include "latency_bench.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// polling as fast as the server answers would take its time from the programs
constexpr double pollGapMs = 0.1;
// after the focus moves, Qt repaints for the window's new state; that is no key's cost
constexpr double focusSettleMs = 15;

// Looks in the fixtures folder, not in a contender's own, so the name is the same for every
// contender. expected and restage both call this, which keeps the names in alternates in step with
// the files. With no Q.jpg there, 'Q' gives "empty.jpg", as does every other key without a
// picture.
std::string pictureName(char key, const fs::path &fixtures)
{
    const std::string own = std::string(1, key) + ".jpg";
    return fs::exists(fixtures / own) ? own : "empty.jpg";
}

} // namespace

// BIGLETTERS_KEY_LOG has to be set before the first Process is made, since Process copies the
// driver's environment as it starts a program. Whatever lay in a contender's folder under work is
// deleted. Hard links cannot cross file systems, so work and fixtures must share one, or the
// constructor throws.
Bench::Bench(const PerRole<std::string> &names, const std::string &fixtures,
             const std::string &work, const PerRole<std::string> &executables, double timeoutMs)
    : displayNames(names), fixtureFolder(fixtures),
      keyLog((fs::path(work) / "program-keys.log").string()), timeout(timeoutMs)
{
    // read by the program only; the floors keep no log
    fs::create_directories(work);
    ::setenv("BIGLETTERS_KEY_LOG", keyLog.c_str(), 1);
    for (const Role role : allRoles)
        displays[indexOf(role)] = std::make_unique<XDisplay>(names[indexOf(role)]);
    for (const Role role : allRoles) {
        Contender &c = contender(role);
        c.role = role;
        c.executable = executables[indexOf(role)];
        c.folder = (fs::path(work) / roleNames[indexOf(role)].folder).string();
        // every contender has the same pictures: links to the fixtures, a folder of its own
        const fs::path slike = fs::path(c.folder) / "Slike";
        // A picture left in its other colour by an earlier run would contradict alternates, which
        // starts empty, and create_hard_link fails on a name that exists.
        fs::remove_all(c.folder);
        fs::create_directories(slike);
        // Beside Slike in the same folder, so that the rename in restage stays within one file
        // system.
        fs::create_directories(fs::path(c.folder) / "stage");
        for (const auto &entry : fs::directory_iterator(fixtures)) {
            if (entry.path().extension() == ".jpg")
                fs::create_hard_link(entry.path(), slike / entry.path().filename());
        }
    }
}

// On return the contender is up, painted and idle, and c.window is set for focus. The new process
// is made before the assignment ends an old one, so call stop first if one still runs. Throws when
// the program exits or shows no painted window within 15 s.
void Bench::start(Role role)
{
    Contender &c = contender(role);
    const int screen = 0;
    const XDisplay &display = x(role);
    c.process =
        std::make_unique<Process>(c.executable, c.arguments, c.folder, displayNames[indexOf(role)]);
    // No key is on its screen yet. Without ink learnt for 0, labelProbe finds no point, so the
    // first tap goes without a label time.
    c.shownKey = 0;
    const Clock::time_point started = Clock::now();
    while (true) {
        // Checked at each turn, so that a program that fails early is reported at once and not
        // after the full 15 s.
        if (!c.process->alive())
            throw std::runtime_error(c.executable + " ended at start");
        // A window can exist before it has painted, so its title alone is not enough: the
        // background must show too.
        if (const auto window = display.findWindow(screen, roleNames[indexOf(role)].title)) {
            if (near(display.pixel(screen, {10, 10}), backgroundColour)) {
                c.window = *window;
                break;
            }
        }
        if (msSince(started) > 15000)
            throw std::runtime_error(c.executable + " showed no window");
        pause(5);
    }
    // the program measures its screen once its window is full screen
    pause(300);
    waitIdle(role);
}

// Needs a process already made by start. Gives up quietly after 10 s, so a contender that never
// rests does not stop the run. One that has ended keeps a constant count and passes as idle.
void Bench::waitIdle(Role role)
{
    const Process &process = *contender(role).process;
    const Clock::time_point started = Clock::now();
    long long ticks = process.cpuTicks();
    // The moment of the last change seen. If the count last moves at 140 ms, the wait ends at
    // about 340 ms.
    Clock::time_point still = Clock::now();
    // the kernel counts in ticks of 10 ms: 200 ms without one is idle
    while (msSince(still) < 200 && msSince(started) < 10000) {
        pause(20);
        if (const long long now = process.cpuTicks(); now != ticks) {
            ticks = now;
            still = Clock::now();
        }
    }
}

// The contender must not be running, as its window would keep the corner from turning black.
// Returns none when the background does not show within the timeout, and then leaves *residentKb
// as it was. It does not set c.window, so focus still needs start.
std::optional<double> Bench::timeStartup(Role role, long *residentKb)
{
    Contender &c = contender(role);
    const int screen = 0;
    const XDisplay &display = x(role);
    const Point corner{10, 10};
    // the screen's root is black (Xvfb -br) while no window covers it
    const Clock::time_point cleared = Clock::now();
    while (!near(display.pixel(screen, corner), {0, 0, 0})) {
        if (msSince(cleared) > 10000)
            throw std::runtime_error(std::string("a window stays on the screen of the ") +
                                     roleNames[indexOf(role)].column);
        pause(1);
    }
    // Taken before the process is made, so that the cost of starting it is counted.
    const Clock::time_point started = Clock::now();
    c.process =
        std::make_unique<Process>(c.executable, c.arguments, c.folder, displayNames[indexOf(role)]);
    std::optional<double> shown;
    while (!shown && msSince(started) < timeout) {
        if (near(display.pixel(screen, corner), backgroundColour))
            shown = msSince(started);
        pause(pollGapMs);
    }
    // Has to come before stop, which reaps the process and with it the /proc entry this reads.
    if (shown && residentKb)
        *residentKb = c.process->residentKb();
    stop(role);
    return shown;
}

// Bare shows the letter's colour whatever was restaged. For the others the answer follows
// alternates: after one restage of 'A' with a picture of its own it is alternateColour('A'), after
// a second letterColour('A') again. Keys without a picture share one entry, so restaging one
// changes the colour expected of all of them.
Rgb Bench::expected(Role role, char key) const
{
    if (role == Role::Bare)
        return letterColour(key);
    const std::string name = pictureName(key, fixtureFolder);
    const bool alternate = contenders[indexOf(role)].alternates.count(name) > 0;
    if (name == "empty.jpg")
        return alternate ? placeholderAlternate : placeholderColour;
    return alternate ? alternateColour(key) : letterColour(key);
}

void Bench::restage(Role role, char key)
{
    Contender &c = contender(role);
    const std::string name = pictureName(key, fixtureFolder);
    // The colour about to be staged, the opposite of the one in the folder now: the first call for
    // a name takes it from "alternate", the second from the fixtures folder itself.
    const bool alternate = c.alternates.count(name) == 0;
    const fs::path source = fs::path(fixtureFolder) / (alternate ? "alternate" : "") / name;
    // Written under a new name first because the file in Slike may be a hard link: copying onto it
    // would change the fixture itself, and with it every contender's picture.
    const fs::path staged = fs::path(c.folder) / "stage" / name;
    fs::copy_file(source, staged, fs::copy_options::overwrite_existing);
    // a rename replaces the file at once, as a careful copy into the folder would
    fs::rename(staged, fs::path(c.folder) / "Slike" / name);
    // Changed only after the rename, so that a copy that throws leaves alternates true to the
    // folder.
    if (alternate)
        c.alternates.insert(name);
    else
        c.alternates.erase(name);
}

void Bench::focus(Role role)
{
    x(role).focus(contender(role).window);
    pause(focusSettleMs);
}

// Finds a pixel that is dark for the new letter and was not for the old one, so that its turning
// dark shows the label has changed. Learn both labels first: a pair without a point is remembered
// as none and not searched again. A letter following itself has no such pixel.
std::optional<Point> Bench::labelProbe(Role role, char from, char to)
{
    auto &known = probes[indexOf(role)];
    const auto pair = std::pair(from, to);
    if (const auto found = known.find(pair); found != known.end())
        return found->second;
    const Contender &c = contender(role);
    std::optional<Point> probe;
    const auto before = c.labelInk.find(from), after = c.labelInk.find(to);
    if (before != c.labelInk.end() && after != c.labelInk.end()) {
        const std::vector<bool> &old = before->second, &ink = after->second;
        const int w = labelArea.width, h = labelArea.height;
        // a pixel deep in the new capital's ink whose neighbours were all clear of the old one
        for (int y = 1; y < h - 1 && !probe; ++y) {
            for (int x = 1; x < w - 1 && !probe; ++x) {
                if (!ink[static_cast<std::size_t>(y * w + x)])
                    continue;
                bool clear = true;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        clear = clear && !old[static_cast<std::size_t>((y + dy) * w + x + dx)];
                if (clear)
                    probe = Point{labelArea.x + x, labelArea.y + y};
            }
        }
    }
    known[pair] = probe;
    return probe;
}

// The key's colour must differ from the one already at the probe, or the first poll counts as its
// landing. Two keys that both show the placeholder are such a case. A part that does not show
// within the timeout stays none, and a label without a probe point is not waited for.
Landing Bench::tap(Role role, char key, bool timeLabel)
{
    Contender &c = contender(role);
    const int screen = 0;
    const XDisplay &display = x(role);
    // The file lookup here and the search in labelProbe are done before the clock starts, so they
    // add nothing to the key's time.
    const Rgb colour = expected(role, key);
    std::vector<Point> points{{probeX, probeY}};
    if (timeLabel && role != Role::Bare) {
        if (const auto probe = labelProbe(role, c.shownKey, key))
            points.push_back(*probe);
    }

    const Clock::time_point sent = Clock::now();
    display.press(key);
    display.release(key);
    display.flush();
    Landing landing;
    while ((!landing.picture || (points.size() > 1 && !landing.label)) && msSince(sent) < timeout) {
        // Both points come from one call and share one time, taken after the answer, so a landing
        // includes the trip to the server.
        const std::vector<Rgb> seen = display.pixels(screen, points);
        const double now = msSince(sent);
        if (!landing.picture && near(seen[0], colour))
            landing.picture = now;
        // Dark means all three channels below 64: {60, 60, 60} counts as ink, {70, 10, 10} does
        // not.
        if (points.size() > 1 && !landing.label && seen[1].red < 64 && seen[1].green < 64 &&
            seen[1].blue < 64)
            landing.label = now;
        pause(pollGapMs);
    }
    // Set even when the key timed out, so the next labelProbe takes this letter as the old one.
    c.shownKey = key;
    return landing;
}

void Bench::learnLabel(Role role, char key)
{
    focus(role);
    if (!tap(role, key, false).picture)
        throw std::runtime_error(
            "the key " + std::string(1, key) + " never showed on the " +
            roleNames[indexOf(role)].column + "'s screen" +
            (role == Role::Program ? "; its key log:\n" + latestKeyLog() : std::string()));
    // the whole window has caught up once it is idle for a moment
    pause(50);
    // Read after the pause because tap returned at the picture, and the label may be painted
    // later. Bare has no label to learn.
    if (role != Role::Bare)
        contender(role).labelInk[key] = x(role).ink(0, labelArea);
}

// The caller has sent the key and passes that time. Returns the start of the last stretch in which
// the colour held: right at 40 ms, wrong at 90 and right from 120 gives 120 and sets outOfOrder.
// The flag is only ever set here, so the caller must clear it.
std::optional<double> Bench::waitForPicture(Role role, char key, Clock::time_point sent,
                                            double timeoutMs, bool &outOfOrder)
{
    const int screen = 0;
    const XDisplay &display = x(role);
    const Rgb colour = expected(role, key);
    std::optional<double> shown;
    while (msSince(sent) < timeoutMs) {
        const bool right = near(display.pixel(screen, {probeX, probeY}), colour);
        const double now = msSince(sent);
        if (right && !shown)
            shown = now;
        if (!right && shown) {
            outOfOrder = true;
            shown.reset();
        }
        // Ends the wait once the colour has held for 300 ms. If the timeout comes sooner, a colour
        // still showing is returned without the full check.
        if (shown && now - *shown > 300)
            break;
        pause(pollGapMs);
    }
    contender(role).shownKey = key;
    return shown;
}

// Reads the whole log and starts afresh at each key event, so the last key's lines remain. In
// "12.5 KEY key A" the second space is at 8, where " key " matches. A log that cannot be opened
// reads as one without keys.
std::string Bench::latestKeyLog() const
{
    std::ifstream log(keyLog);
    std::string line, since;
    while (std::getline(log, line)) {
        // "MS KEY key CHARACTER" starts a key's lines
        const std::size_t event = line.find(' ', line.find(' ') + 1);
        if (event != std::string::npos && line.compare(event, 5, " key ") == 0)
            since.clear();
        since += "    " + line + "\n";
    }
    return since.empty() ? "    (no key logged)\n" : since;
}
