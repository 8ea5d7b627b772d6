// SPDX-License-Identifier: GPL-3.0-or-later
// The keys' sounds, measured from outside: the time from a key sent through XTEST to the key's
// first sample at the sound server's null sink, for a sound decoded before, against the same
// time of a bare window that writes the same sound to a bare libpulse stream (floor_bare_sound);
// and the picture's key latency of the program with sound and of the same program with --quiet;
// all three interleaved key by key in one run; and the program's memory with every sound of its
// folder decoded, with sound and without.
//   usage: sound_latency --print-colours
//          sound_latency --program PATH --floor PATH --folder DIR --displays :S,:Q,:B
//                        [--rounds N]
// bench/sound_bench.sh makes the folder, the X servers and the sound server.
#include "fixture_colours.h"
#include "latency_clock.h"
#include "latency_process.h"
#include "latency_stats.h"
#include "latency_x11.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// the keys measured: a picture and a sound each, and a colour of their own
constexpr std::string_view keys = "abcdefghijkl";
constexpr int rate = 48'000;

// Reads the null sink's monitor through parec, a millisecond at a time, and notes when the
// first sample of a sound arrives after it is armed.
class Listener
{
public:
    // Starts parec, its samples through a pipe.
    Listener()
    {
        int ends[2];
        if (::pipe(ends) != 0)
            throw std::runtime_error("no pipe for parec");
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_adddup2(&files, ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&files, ends[0]);
        std::vector<std::string> words{"parec",        "--device=out.monitor", "--format=float32le",
                                       "--rate=48000", "--channels=1",         "--latency-msec=1",
                                       "--raw"};
        std::vector<char *> arguments;
        for (std::string &word : words)
            arguments.push_back(word.data());
        arguments.push_back(nullptr);
        const int error =
            posix_spawnp(&recorder, "parec", &files, nullptr, arguments.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        ::close(ends[1]);
        samplesIn = ends[0];
        if (error != 0)
            throw std::runtime_error("cannot start parec");
        reader = std::thread([this] { listen(); });
    }
    ~Listener()
    {
        ::kill(recorder, SIGTERM);
        reader.join();
        ::waitpid(recorder, nullptr, 0);
        ::close(samplesIn);
    }

    void arm()
    {
        const std::lock_guard locked(lock);
        heardAt.reset();
        armed = true;
    }
    std::optional<Clock::time_point> heard()
    {
        const std::lock_guard locked(lock);
        return heardAt;
    }
    // Whether the sink has been silent for longer than any pause inside a voice (the comma
    // after its letter's name, up to 200 ms): a key after a shorter silence came while a voice
    // still played, and took the rest of it for its own sound's first sample.
    bool quiet() const { return Clock::now() - lastSound.load() > std::chrono::milliseconds(400); }

private:
    void listen()
    {
        constexpr std::size_t chunk = rate / 1000;
        std::vector<float> samples(chunk);
        const std::size_t bytes = chunk * sizeof(float);
        for (;;) {
            std::size_t got = 0;
            while (got < bytes) {
                const ssize_t read =
                    ::read(samplesIn, reinterpret_cast<char *>(samples.data()) + got, bytes - got);
                if (read <= 0)
                    return; // parec ended
                got += std::size_t(read);
            }
            const Clock::time_point arrived = Clock::now();
            for (std::size_t i = 0; i < chunk; ++i) {
                if (std::abs(samples[i]) < 1e-4f)
                    continue;
                // the chunk's first sound sample came out of the sink that much before the end
                const auto before = std::chrono::microseconds((chunk - i) * 1'000'000 / rate);
                lastSound = arrived;
                const std::lock_guard locked(lock);
                if (armed) {
                    heardAt = arrived - before;
                    armed = false;
                }
                break;
            }
        }
    }

    pid_t recorder = -1;
    int samplesIn = -1;
    std::thread reader;
    std::atomic<Clock::time_point> lastSound{Clock::now()};
    std::mutex lock;
    bool armed = false;
    std::optional<Clock::time_point> heardAt;
};

struct Contender
{
    Contender(std::string contenderName, const std::string &program,
              const std::vector<std::string> &arguments, const std::string &folder,
              const std::string &displayName, std::string windowTitle, bool sounds)
        : name(std::move(contenderName)), windowName(std::move(windowTitle)), withSound(sounds),
          display(displayName), process(program, arguments, folder, displayName)
    {}

    std::string name;
    std::string windowName;
    bool withSound;
    XDisplay display;
    Process process;
    xcb_window_t window = 0;
    Samples picture;
    // key to its sound's first sample at the sink
    Samples sound;
};

// Waits until the program has used no processor time for 300 ms: its decoding ahead is over.
void waitUntilIdle(const Process &process)
{
    long long before = process.cpuTicks();
    for (int tries = 0; tries < 200; ++tries) {
        pause(300);
        const long long now = process.cpuTicks();
        if (now == before)
            return;
        before = now;
    }
}

bool waitFor(const std::function<bool()> &condition, double timeoutMs)
{
    const Clock::time_point start = Clock::now();
    while (!condition()) {
        if (msSince(start) > timeoutMs)
            return false;
        pause(0.1);
    }
    return true;
}

// Sends the key, polls the picture area until it shows the key's colour, and waits for the
// key's first sample at the sink.
void pictureKey(Contender &contender, char letter, Listener &listener)
{
    contender.display.focus(contender.window);
    pause(15);
    if (contender.withSound)
        listener.arm();
    const Clock::time_point start = Clock::now();
    contender.display.press(letter);
    contender.display.release(letter);
    contender.display.flush();
    const Rgb wanted = letterColour(letter);
    if (waitFor([&] { return near(contender.display.pixel(0, {probeX, probeY}), wanted); }, 2000))
        contender.picture.add(msSince(start));
    else
        ++contender.picture.timeouts;
    if (!contender.withSound)
        return;
    if (waitFor([&] { return listener.heard().has_value(); }, 1000))
        contender.sound.add(
            std::chrono::duration<double, std::milli>(*listener.heard() - start).count());
    else
        ++contender.sound.timeouts;
    // the sound has ended: the stream has run dry, as after a pause
    waitFor([&] { return listener.quiet(); }, 5000);
}

std::string split(std::string &list)
{
    const std::size_t comma = list.find(',');
    std::string first = list.substr(0, comma);
    list = comma == std::string::npos ? std::string() : list.substr(comma + 1);
    return first;
}

} // namespace

int main(int argc, char *argv[])
try {
    std::string program, floor, folder, displays;
    int rounds = 20;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--print-colours") {
            for (const char letter : keys) {
                const Rgb colour = letterColour(letter);
                std::printf("%c %d %d %d\n", letter, colour.red, colour.green, colour.blue);
            }
            return 0;
        }
        if (i + 1 >= argc)
            throw std::runtime_error("missing value of " + argument);
        const std::string value = argv[++i];
        if (argument == "--program")
            program = value;
        else if (argument == "--floor")
            floor = value;
        else if (argument == "--folder")
            folder = value;
        else if (argument == "--displays")
            displays = value;
        else if (argument == "--rounds")
            rounds = std::stoi(value);
        else
            throw std::runtime_error("unknown argument " + argument);
    }
    const std::string soundDisplay = split(displays);
    const std::string quietDisplay = split(displays);
    const std::string floorDisplay = split(displays);
    if (program.empty() || floor.empty() || folder.empty() || floorDisplay.empty())
        throw std::runtime_error("usage: sound_latency --program PATH --floor PATH --folder DIR "
                                 "--displays :S,:Q,:B [--rounds N]");

    Listener listener;
    std::vector<std::unique_ptr<Contender>> contenders;
    contenders.push_back(std::make_unique<Contender>("sound", program, std::vector<std::string>{},
                                                     folder, soundDisplay, "Form1", true));
    contenders.push_back(std::make_unique<Contender>("--quiet", program,
                                                     std::vector<std::string>{"--quiet"}, folder,
                                                     quietDisplay, "Form1", false));
    contenders.push_back(std::make_unique<Contender>("bare", floor, std::vector<std::string>{},
                                                     folder, floorDisplay, "bench floor bare sound",
                                                     true));
    for (const auto &contender : contenders) {
        const auto found = [&] {
            return contender->display.findWindow(0, contender->windowName);
        };
        if (!waitFor([&] { return found().has_value(); }, 10'000))
            throw std::runtime_error("no window " + contender->windowName + " on " +
                                     contender->name);
        contender->window = *found();
        waitUntilIdle(contender->process);
    }
    Contender &withSound = *contenders[0];
    Contender &quiet = *contenders[1];
    Contender &bare = *contenders[2];
    const long soundKb = withSound.process.residentKb();
    const long quietKb = quiet.process.residentKb();

    // every key once before the measured rounds: each sound and picture is seen before
    for (const char letter : keys)
        for (const auto &contender : contenders)
            pictureKey(*contender, letter, listener);
    for (auto &contender : contenders)
        contender->picture = contender->sound = {};

    waitFor([&] { return listener.quiet(); }, 5000);
    for (int round = 0; round < rounds; ++round) {
        for (const char letter : keys) {
            // each contender first, second and third in turn
            const std::size_t first = std::size_t(round + letter) % contenders.size();
            for (std::size_t turn = 0; turn < contenders.size(); ++turn)
                pictureKey(*contenders[(first + turn) % contenders.size()], letter, listener);
        }
    }
    const Samples &sound = withSound.sound;
    const Samples &floorSound = bare.sound;
    std::printf("%d keys a contender, %d rounds\n", int(sound.ms.size()) + sound.timeouts, rounds);
    std::printf("key to first sample at the null sink: median %.1f ms, p90 %.1f ms, p99 %.1f ms "
                "(goal 5 / 15), slowest %.1f ms, %d never heard\n",
                sound.median(), sound.quantile(0.9), sound.p99(), sound.quantile(1.0),
                sound.timeouts);
    std::printf(
        "bare window and bare stream, the same sounds, key to first sample: median %.1f ms, "
        "p90 %.1f ms, p99 %.1f ms, slowest %.1f ms, %d never heard\n",
        floorSound.median(), floorSound.quantile(0.9), floorSound.p99(), floorSound.quantile(1.0),
        floorSound.timeouts);
    std::printf("program / bare: median %.2f, p99 %.2f (goal <= 1.5)\n",
                sound.median() / floorSound.median(), sound.p99() / floorSound.p99());
    std::printf("picture, sound on:  median %.1f ms, p99 %.1f ms\n", withSound.picture.median(),
                withSound.picture.p99());
    std::printf("picture, --quiet:   median %.1f ms, p99 %.1f ms\n", quiet.picture.median(),
                quiet.picture.p99());
    std::printf("picture latency with sound / --quiet: median %.3f, p99 %.3f (goal <= 1.05)\n",
                withSound.picture.median() / quiet.picture.median(),
                withSound.picture.p99() / quiet.picture.p99());
    std::printf("resident memory, every sound and picture ahead decoded: sound %ld kB, "
                "--quiet %ld kB, difference %ld kB\n",
                soundKb, quietKb, soundKb - quietKb);
    return 0;
} catch (const std::exception &error) {
    std::fprintf(stderr, "sound_latency: %s\n", error.what());
    return 1;
}
