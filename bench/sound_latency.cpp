// SPDX-License-Identifier: GPL-3.0-or-later
// The keys' sounds, measured from outside: the time from a key sent through XTEST to the key's
// first sample at the sound server's null sink, for a sound decoded before, against a bare
// libpulse stream's write to first sample on the same server, interleaved; and the picture's
// key latency of the program with sound and of the same program with --quiet, interleaved key
// by key in one run; and each one's memory with every sound of its folder decoded.
//   usage: sound_latency --print-colours
//          sound_latency --program PATH --folder DIR --displays :S,:Q [--rounds N]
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
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <pulse/error.h>
#include <pulse/simple.h>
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
    // whether the last 100 ms were silent
    bool quiet() const { return Clock::now() - lastSound.load() > std::chrono::milliseconds(100); }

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

// The floor: a libpulse stream of the bench's own, as short a buffer as the program's, that
// writes a tone whole when asked, with nothing between the write and the server.
class BareStream
{
public:
    BareStream()
    {
        const pa_sample_spec format{PA_SAMPLE_FLOAT32NE, rate, 1};
        const pa_buffer_attr buffer{std::uint32_t(-1), 25 * rate / 1000 * sizeof(float),
                                    std::uint32_t(-1), std::uint32_t(-1), std::uint32_t(-1)};
        int error = 0;
        stream = pa_simple_new(nullptr, "sound_latency", PA_STREAM_PLAYBACK, nullptr, "bare",
                               &format, nullptr, &buffer, &error);
        if (!stream)
            throw std::runtime_error("no bare stream: " + std::string(pa_strerror(error)));
        for (int i = 0; i < rate * 3 / 10; ++i)
            tone.push_back(float(0.3 * std::sin(2 * 3.14159265358979 * 440 * i / rate)));
    }
    ~BareStream() { pa_simple_free(stream); }
    BareStream(const BareStream &) = delete;
    BareStream &operator=(const BareStream &) = delete;

    void play()
    {
        int error = 0;
        if (pa_simple_write(stream, tone.data(), tone.size() * sizeof(float), &error) < 0)
            throw std::runtime_error("bare stream: " + std::string(pa_strerror(error)));
    }

private:
    pa_simple *stream = nullptr;
    std::vector<float> tone;
};

struct Contender
{
    Contender(std::string contenderName, const std::string &program,
              const std::vector<std::string> &arguments, const std::string &folder,
              const std::string &displayName)
        : name(std::move(contenderName)), display(displayName),
          process(program, arguments, folder, displayName)
    {}

    std::string name;
    XDisplay display;
    Process process;
    xcb_window_t window = 0;
    Samples picture;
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

// Sends the key and polls the picture area until it shows the key's colour.
// How long the sound of the file starts with samples under the listener's threshold, in ms:
// the voice's own quiet before its first sound, which no output can shorten (ffmpeg decodes it)
double leadingQuietMs(const std::string &file)
{
    const std::string command =
        "ffmpeg -nostdin -v quiet -i '" + file + "' -f f32le -ac 1 -ar 48000 - 2>/dev/null";
    const std::unique_ptr<FILE, int (*)(FILE *)> decoded(::popen(command.c_str(), "r"), ::pclose);
    if (!decoded)
        throw std::runtime_error("cannot run ffmpeg on " + file);
    float sample = 0;
    long quiet = 0;
    while (std::fread(&sample, sizeof sample, 1, decoded.get()) == 1 && std::abs(sample) < 1e-4f)
        ++quiet;
    return double(quiet) * 1000.0 / rate;
}

// the key's sound's first sample at the sink, and from the first sample of its sound on
struct SoundSamples
{
    Samples heard;
    Samples afterItsQuiet;
    std::map<char, double> quietMs;
};

void pictureKey(Contender &contender, char letter, Listener *listener, SoundSamples *sound)
{
    contender.display.focus(contender.window);
    pause(15);
    if (listener)
        listener->arm();
    const Clock::time_point start = Clock::now();
    contender.display.press(letter);
    contender.display.release(letter);
    contender.display.flush();
    const Rgb wanted = letterColour(letter);
    if (waitFor([&] { return near(contender.display.pixel(0, {probeX, probeY}), wanted); }, 2000))
        contender.picture.add(msSince(start));
    else
        ++contender.picture.timeouts;
    if (!listener)
        return;
    if (waitFor([&] { return listener->heard().has_value(); }, 1000)) {
        const double ms =
            std::chrono::duration<double, std::milli>(*listener->heard() - start).count();
        sound->heard.add(ms);
        sound->afterItsQuiet.add(ms - sound->quietMs[letter]);
    } else {
        ++sound->heard.timeouts;
        ++sound->afterItsQuiet.timeouts;
    }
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
    std::string program, folder, displays;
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
    if (program.empty() || folder.empty() || quietDisplay.empty())
        throw std::runtime_error("usage: sound_latency --program PATH --folder DIR "
                                 "--displays :S,:Q [--rounds N]");

    Listener listener;
    std::vector<std::unique_ptr<Contender>> contenders;
    contenders.push_back(std::make_unique<Contender>("sound", program, std::vector<std::string>{},
                                                     folder, soundDisplay));
    contenders.push_back(std::make_unique<Contender>(
        "--quiet", program, std::vector<std::string>{"--quiet"}, folder, quietDisplay));
    for (const auto &contender : contenders) {
        if (!waitFor([&] { return contender->display.findWindow(0, "Form1").has_value(); }, 10'000))
            throw std::runtime_error("no window Form1 on " + contender->name);
        contender->window = *contender->display.findWindow(0, "Form1");
        waitUntilIdle(contender->process);
    }
    const long soundKb = contenders[0]->process.residentKb();
    const long quietKb = contenders[1]->process.residentKb();

    // every key once before the measured rounds: each sound and picture is seen before
    SoundSamples unused;
    for (const char letter : keys)
        for (const auto &contender : contenders)
            pictureKey(*contender, letter, contender->name == "sound" ? &listener : nullptr,
                       &unused);
    for (auto &contender : contenders)
        contender->picture = {};

    SoundSamples measured;
    for (const char letter : keys)
        measured.quietMs[letter] = leadingQuietMs(folder + "/Zvoki/" + letter + ".ogg");
    Samples bare;
    BareStream bareStream;
    for (int round = 0; round < rounds; ++round) {
        for (const char letter : keys) {
            // the sound of the key before has ended: the stream has run dry, as after a pause
            waitFor([&] { return listener.quiet(); }, 5000);
            const bool soundFirst = (round + letter) % 2 == 0;
            for (int turn = 0; turn < 2; ++turn) {
                Contender &contender = *contenders[soundFirst ? turn : 1 - turn];
                const bool withSound = contender.name == "sound";
                pictureKey(contender, letter, withSound ? &listener : nullptr, &measured);
                if (withSound)
                    waitFor([&] { return listener.quiet(); }, 5000);
            }
            listener.arm();
            const Clock::time_point written = Clock::now();
            bareStream.play();
            if (waitFor([&] { return listener.heard().has_value(); }, 1000))
                bare.add(
                    std::chrono::duration<double, std::milli>(*listener.heard() - written).count());
            else
                ++bare.timeouts;
            waitFor([&] { return listener.quiet(); }, 5000);
        }
    }
    const Samples &soundPicture = contenders[0]->picture;
    const Samples &quietPicture = contenders[1]->picture;
    const Samples &sound = measured.heard;
    double minQuiet = 1e9;
    double maxQuiet = 0;
    for (const auto &[letter, ms] : measured.quietMs) {
        minQuiet = std::min(minQuiet, ms);
        maxQuiet = std::max(maxQuiet, ms);
    }
    const Samples &net = measured.afterItsQuiet;
    std::printf("%d keys a contender, %d rounds\n", int(sound.ms.size()) + sound.timeouts, rounds);
    std::printf("key to first sample at the null sink: median %.1f ms, p90 %.1f ms, p99 %.1f ms "
                "(goal 5 / 15), slowest %.1f ms, %d never heard\n",
                sound.median(), sound.quantile(0.9), sound.p99(), sound.quantile(1.0),
                sound.timeouts);
    std::printf("the same, less each voice's own quiet before its first sample (%.1f to %.1f ms): "
                "median %.1f ms, p90 %.1f ms, p99 %.1f ms (goal 5 / 15), slowest %.1f ms\n",
                minQuiet, maxQuiet, net.median(), net.quantile(0.9), net.p99(), net.quantile(1.0));
    std::printf("bare libpulse stream, write to first sample: median %.1f ms, p90 %.1f ms, "
                "p99 %.1f ms, slowest %.1f ms, %d never heard\n",
                bare.median(), bare.quantile(0.9), bare.p99(), bare.quantile(1.0), bare.timeouts);
    std::printf("program, less the voices' quiet / bare stream: median %.2f, p99 %.2f "
                "(goal <= 1.5)\n",
                net.median() / bare.median(), net.p99() / bare.p99());
    std::printf("picture, sound on:  median %.1f ms, p99 %.1f ms\n", soundPicture.median(),
                soundPicture.p99());
    std::printf("picture, --quiet:   median %.1f ms, p99 %.1f ms\n", quietPicture.median(),
                quietPicture.p99());
    std::printf("picture latency with sound / --quiet: median %.3f, p99 %.3f (goal <= 1.05)\n",
                soundPicture.median() / quietPicture.median(),
                soundPicture.p99() / quietPicture.p99());
    std::printf("resident memory, every sound and picture ahead decoded: sound %ld kB, "
                "--quiet %ld kB, difference %ld kB\n",
                soundKb, quietKb, soundKb - quietKb);
    return 0;
} catch (const std::exception &error) {
    std::fprintf(stderr, "sound_latency: %s\n", error.what());
    return 1;
}
