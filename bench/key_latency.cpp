// SPDX-License-Identifier: GPL-3.0-or-later
// Key latency of bigletters, measured from outside as a child would feel it: on an X server for
// each program, a key goes in through XTEST and the driver polls the screen until the key's
// picture shows. The program under test and three floors built from bench/ take the same keys
// in turn, key by key, so that the machine's noise falls on all of them alike.
//   usage: key_latency --displays :P,:B,:F,:C --fixtures DIR --work DIR
//                      --program PATH --bare PATH --fair PATH [--quick] [--bare-whole-window]
// script/bench starts the X servers and passes all of this. The cached floor is the fair floor's
// program with --cached.
#include "latency_bench.h"
#include "latency_fixtures.h"
#include "latency_report.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Options
{
    std::string displays, fixtures, work;
    PerRole<std::string> executables;
    bool quick = false;
    bool bareWholeWindow = false;
};

// "program,bare,fair,cached": the X display of each contender
PerRole<std::string> splitDisplays(const std::string &list)
{
    PerRole<std::string> names;
    std::size_t start = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::size_t end = list.find(',', start);
        if ((end == std::string::npos) != (i + 1 == names.size()))
            throw std::runtime_error("--displays needs " + std::to_string(roleCount) +
                                     " displays: program,bare,fair,cached");
        names[i] = list.substr(start, end == std::string::npos ? end : end - start);
        start = end + 1;
    }
    return names;
}

Options parse(int argc, char *argv[])
{
    Options options;
    const std::map<std::string, std::string *> valued{
        {"--displays", &options.displays},   {"--fixtures", &options.fixtures},
        {"--work", &options.work},           {"--program", &options.executables[0]},
        {"--bare", &options.executables[1]}, {"--fair", &options.executables[2]}};
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--quick") {
            options.quick = true;
        } else if (argument == "--bare-whole-window") {
            options.bareWholeWindow = true;
        } else if (const auto found = valued.find(argument);
                   found != valued.end() && i + 1 < argc) {
            *found->second = argv[++i];
        } else {
            throw std::runtime_error("unknown argument " + argument);
        }
    }
    for (const auto &[name, value] : valued) {
        if (value->empty())
            throw std::runtime_error("missing " + name);
    }
    options.executables[indexOf(Role::Cached)] = options.executables[indexOf(Role::Fair)];
    // the programs start in folders of their own
    for (std::string *path : {&options.fixtures, &options.work})
        *path = fs::absolute(*path).string();
    for (std::string &path : options.executables)
        path = fs::absolute(path).string();
    return options;
}

// How much of each case a run does.
struct Rounds
{
    int picture;    // rounds of each picture case: two timed keys each
    int large;      // rounds of the progressive photo's case, whose keys are slow
    int startups;   // starts of each program
    int bursts;     // 200-key bursts
    int holds;      // held keys
    double holdMs;  // how long a key is held
    double stuckMs; // how long a burst or hold may take to come through
};

constexpr Rounds fullRun{20, 8, 8, 3, 3, 2000, 15000};
constexpr Rounds quickRun{3, 2, 3, 1, 1, 1000, 5000};

// The fixture pictures, by the key that shows them; x has none and shows the placeholder.
const std::vector<std::pair<std::string, FixturePicture>> fixtures{
    {"a.jpg", {400, 600, false, Texture::Flat, letterColour('a')}},
    {"b.jpg", {400, 600, false, Texture::Flat, letterColour('b')}},
    {"c.jpg", {400, 600, false, Texture::Grainy, letterColour('c')}},
    {"f.jpg", {6000, 4000, false, Texture::Grainy, letterColour('f')}},
    {"h.jpg", {6000, 4000, true, Texture::Grainy, letterColour('h')}},
    {"i.jpg", {6000, 4000, true, Texture::Grainy, letterColour('i')}},
    // three new photos in a row, each overtaking the one before
    {"j.jpg", {6000, 4000, true, Texture::Grainy, letterColour('j')}},
    {"k.jpg", {6000, 4000, true, Texture::Grainy, letterColour('k')}},
    {"t.jpg", {6000, 4000, true, Texture::Grainy, letterColour('t')}},
    {"empty.jpg", {400, 600, false, Texture::Flat, placeholderColour}},
};

void makeFixtures(const fs::path &folder)
{
    // a new stamp when the fixtures change, so that old ones are drawn again
    const fs::path stamp = folder / "fixtures-3.stamp";
    if (fs::exists(stamp))
        return;
    std::printf("drawing the fixture pictures in %s\n", folder.c_str());
    std::fflush(stdout);
    fs::create_directories(folder / "alternate");
    for (const auto &[name, picture] : fixtures) {
        writeFixture((folder / name).string(), picture);
        // the same picture in its other colour, for when the driver replaces it
        FixturePicture other = picture;
        other.corner = name == "empty.jpg" ? placeholderAlternate : alternateColour(name[0]);
        writeFixture((folder / "alternate" / name).string(), other);
    }
    std::ofstream{stamp} << "fixture pictures of key_latency\n";
}

// the contenders in a new order at every round, so that none always goes first
template <std::size_t N> std::array<Role, N> rotated(std::array<Role, N> roles, int round)
{
    std::rotate(roles.begin(), roles.begin() + round % static_cast<int>(N), roles.end());
    return roles;
}

struct PictureCase
{
    std::string name;
    char key;   // the key timed
    char other; // the key before it, whose picture differs
    bool large;
};

struct PictureResult
{
    PerRole<Samples> seen, first, label;
};

PictureResult runPictureCase(Bench &bench, const PictureCase &pictureCase, int rounds)
{
    PictureResult result;
    for (const Role role : allRoles) {
        bench.learnLabel(role, pictureCase.other);
        bench.learnLabel(role, pictureCase.key);
    }
    // a floor is only fair if it draws the very capital the program draws
    for (const Role floor : {Role::Fair, Role::Cached}) {
        for (const char key : {pictureCase.other, pictureCase.key}) {
            if (bench.contender(Role::Program).labelInk[key] !=
                bench.contender(floor).labelInk[key])
                std::printf("note: the %s's %c differs from the program's\n",
                            roleNames[indexOf(floor)].column, key);
        }
    }
    // before each timed key the other key, then the timed key: once as it is, seen before, and
    // once replaced by a new file in the other colour, a picture never seen
    for (int round = 0; round < rounds; ++round) {
        for (const bool fresh : {false, true}) {
            for (const Role role : rotated(allRoles, round)) {
                bench.focus(role);
                bench.tap(role, pictureCase.other, false);
            }
            for (const Role role : rotated(allRoles, round + 1)) {
                bench.focus(role);
                // at once before the key, so that nothing can decode the new file before it
                if (fresh)
                    bench.restage(role, pictureCase.key);
                const Landing landing = bench.tap(role, pictureCase.key, true);
                const std::size_t index = indexOf(role);
                Samples &samples = fresh ? result.first[index] : result.seen[index];
                if (landing.picture)
                    samples.add(*landing.picture);
                else
                    samples.timeouts++;
                if (!landing.picture && role == Role::Program)
                    std::printf("note: %s, %c %s never showed; the program's key log:\n%s",
                                pictureCase.name.c_str(), pictureCase.key,
                                fresh ? "first seen" : "seen before", bench.latestKeyLog().c_str());
                // the bare floor draws no capital: its label time is its key's
                const std::optional<double> label =
                    role == Role::Bare ? landing.picture : landing.label;
                if (label)
                    result.label[index].add(*label);
                else
                    result.label[index].timeouts++;
            }
        }
    }
    return result;
}

// 199 keys for the progressive photo h, then i, another one: how long until i shows.
Samples runBurst(Bench &bench, Role role, const Rounds &rounds)
{
    bench.focus(role);
    bench.tap(role, 'b', false);
    bench.waitIdle(role);
    bench.focus(role);
    // both photos replaced at once before the keys, so the last one must be decoded
    bench.restage(role, 'h');
    bench.restage(role, 'i');
    for (int i = 0; i < 199; ++i) {
        bench.x(role).press('h');
        bench.x(role).release('h');
    }
    bench.x(role).press('i');
    bench.x(role).release('i');
    bench.x(role).flush();
    const Clock::time_point sent = Clock::now();
    bool outOfOrder = false;
    Samples samples;
    if (const auto shown = bench.waitForPicture(role, 'i', sent, rounds.stuckMs, outOfOrder))
        samples.add(*shown);
    else
        samples.timeouts++;
    if (outOfOrder)
        std::printf("note: the %s showed an earlier picture after the burst's last one\n",
                    roleNames[indexOf(role)].column);
    return samples;
}

// Three keys whose photos (24 MP progressive) were all made new just before: the last one shows
// within one decode only if the two overtaken decodes give way to it.
Samples runNewPhotos(Bench &bench, Role role, const Rounds &rounds)
{
    bench.focus(role);
    bench.tap(role, 'b', false);
    bench.waitIdle(role);
    bench.focus(role);
    for (const char key : {'j', 'k', 't'})
        bench.restage(role, key);
    for (const char key : {'j', 'k', 't'}) {
        bench.x(role).press(key);
        bench.x(role).release(key);
    }
    bench.x(role).flush();
    const Clock::time_point sent = Clock::now();
    bool outOfOrder = false;
    Samples samples;
    if (const auto shown = bench.waitForPicture(role, 't', sent, rounds.stuckMs, outOfOrder))
        samples.add(*shown);
    else
        samples.timeouts++;
    if (outOfOrder)
        std::printf("note: the %s showed an earlier photo after the last one\n",
                    roleNames[indexOf(role)].column);
    return samples;
}

// The hot spot double-clicked 50 ms into the decode of a new progressive photo: how long until
// the window is off the screen, and until the process has ended. The program only.
std::pair<Samples, Samples> runQuits(Bench &bench, int count)
{
    Samples windowGone, ended;
    const Point hotSpot{988, 36};
    for (int i = 0; i < count; ++i) {
        bench.start(Role::Program);
        bench.focus(Role::Program);
        bench.tap(Role::Program, 'b', false);
        bench.waitIdle(Role::Program);
        bench.focus(Role::Program);
        bench.restage(Role::Program, 'h');
        const XDisplay &x = bench.x(Role::Program);
        x.press('h');
        x.release('h');
        x.flush();
        pause(50);
        x.doubleClick(hotSpot);
        x.flush();
        const Clock::time_point sent = Clock::now();
        std::optional<double> gone;
        while (msSince(sent) < 5000) {
            if (!gone && !x.findWindow(0, "Form1"))
                gone = msSince(sent);
            if (!bench.contender(Role::Program).process->alive()) {
                ended.add(msSince(sent));
                break;
            }
            pause(0.2);
        }
        if (gone)
            windowGone.add(*gone);
        else
            windowGone.timeouts++;
        bench.stop(Role::Program);
    }
    return {windowGone, ended};
}

// The key h held down, repeating as X repeats a held key (after 660 ms, 25 times a second), then
// released; a, typed at the release, shows once the program has caught up with the repeats.
Samples runHold(Bench &bench, Role role, const Rounds &rounds)
{
    bench.focus(role);
    bench.tap(role, 'b', false);
    bench.waitIdle(role);
    bench.focus(role);
    bench.restage(role, 'h');
    const Clock::time_point down = Clock::now();
    bench.x(role).press('h');
    bench.x(role).flush();
    pause(660);
    while (msSince(down) < rounds.holdMs) {
        bench.x(role).release('h');
        bench.x(role).press('h');
        bench.x(role).flush();
        pause(40);
    }
    bench.x(role).release('h');
    bench.x(role).press('a');
    bench.x(role).release('a');
    bench.x(role).flush();
    const Clock::time_point released = Clock::now();
    bool outOfOrder = false;
    Samples samples;
    if (const auto shown = bench.waitForPicture(role, 'a', released, rounds.stuckMs, outOfOrder))
        samples.add(*shown);
    else
        samples.timeouts++;
    if (outOfOrder)
        std::printf("note: the %s showed the held key's picture after the next key's\n",
                    roleNames[indexOf(role)].column);
    return samples;
}

// repeats a case on the program and the bare floor, each on a fresh start; a program that did
// not come through is not asked again, as it is still busy with the keys
PerRole<Samples> runQueueCase(Bench &bench, int count, const Rounds &rounds,
                              Samples (*run)(Bench &, Role, const Rounds &))
{
    constexpr std::array<Role, 2> roles{Role::Program, Role::Bare};
    PerRole<Samples> results;
    for (const Role role : roles)
        bench.start(role);
    for (int i = 0; i < count; ++i) {
        for (const Role role : rotated(roles, i)) {
            Samples &samples = results[indexOf(role)];
            if (samples.timeouts > 0)
                continue;
            const Samples one = run(bench, role, rounds);
            samples.ms.insert(samples.ms.end(), one.ms.begin(), one.ms.end());
            samples.timeouts += one.timeouts;
            if (one.timeouts > 0)
                bench.stop(role);
        }
    }
    for (const Role role : roles)
        bench.stop(role);
    return results;
}

// from the start of the process to the first pixel of the window's background on its screen
PerRole<Samples> runStartups(Bench &bench, int count)
{
    PerRole<Samples> results;
    for (int i = 0; i < count; ++i) {
        for (const Role role : rotated(allRoles, i)) {
            if (const auto ms = bench.timeStartup(role))
                results[indexOf(role)].add(*ms);
            else
                results[indexOf(role)].timeouts++;
        }
    }
    return results;
}

// the resident memory of the program with --quiet and of the bare floor, in MB: the moment the
// first pixel of the window shows, and once each has gone idle before any key (the program
// having decoded the folder's pictures ahead by then)
std::pair<PerRole<Samples>, PerRole<Samples>> runStartMemory(Bench &bench, int count)
{
    constexpr std::array<Role, 2> roles{Role::Program, Role::Bare};
    const std::vector<std::string> arguments = bench.contender(Role::Program).arguments;
    bench.contender(Role::Program).arguments.push_back("--quiet");
    PerRole<Samples> shown, settled;
    for (int i = 0; i < count; ++i) {
        for (const Role role : rotated(roles, i)) {
            if (long kb = 0; bench.timeStartup(role, &kb))
                shown[indexOf(role)].add(static_cast<double>(kb) / 1024);
            bench.start(role);
            settled[indexOf(role)].add(
                static_cast<double>(bench.contender(role).process->residentKb()) / 1024);
            bench.stop(role);
        }
    }
    bench.contender(Role::Program).arguments = arguments;
    return {shown, settled};
}

} // namespace

int main(int argc, char *argv[])
{
    try {
        const Options options = parse(argc, argv);
        const Rounds rounds = options.quick ? quickRun : fullRun;
        makeFixtures(options.fixtures);
        Bench bench(splitDisplays(options.displays), options.fixtures, options.work,
                    options.executables, rounds.stuckMs);
        if (options.bareWholeWindow)
            bench.contender(Role::Bare).arguments = {"--whole-window"};
        bench.contender(Role::Cached).arguments = {"--cached"};
        Report report(options.quick, options.bareWholeWindow, rounds.stuckMs);

        const std::vector<PictureCase> cases{
            {"400x600 card", 'a', 'b', false},       {"400x600 photo", 'c', 'b', false},
            {"6000x4000 baseline", 'f', 'b', false}, {"6000x4000 progressive", 'h', 'b', true},
            {"placeholder", 'x', 'b', false},
        };
        for (const Role role : allRoles)
            bench.start(role);
        double decodeMs = NAN;
        for (const PictureCase &pictureCase : cases) {
            const PictureResult result = runPictureCase(
                bench, pictureCase, pictureCase.large ? rounds.large : rounds.picture);
            report.pictureCase(pictureCase.name, result.seen, result.first, result.label);
            if (pictureCase.large)
                decodeMs = result.first[indexOf(Role::Fair)].median();
        }
        pause(500);
        PerRole<long> resident{};
        for (const Role role : allRoles) {
            resident[indexOf(role)] = bench.contender(role).process->residentKb();
            bench.stop(role);
        }

        report.burst("200-key burst, last key",
                     runQueueCase(bench, rounds.bursts, rounds, runBurst), decodeMs);
        report.burst("3 new photos, last key",
                     runQueueCase(bench, rounds.bursts, rounds, runNewPhotos), decodeMs);
        report.hold(runQueueCase(bench, rounds.holds, rounds, runHold));
        report.startup(runStartups(bench, rounds.startups));
        const auto [memoryShown, memorySettled] = runStartMemory(bench, rounds.bursts);
        report.startMemory("resident memory at first pixel, --quiet", memoryShown);
        report.startMemory("resident memory idle at start, --quiet", memorySettled);
        const auto [windowGone, ended] = runQuits(bench, rounds.bursts);
        report.quit(windowGone, ended);
        report.memory(resident);
        report.print();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "key_latency: %s\n", error.what());
        return 1;
    }
}
