// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "latency_clock.h"
#include "latency_process.h"
#include "latency_roles.h"
#include "latency_x11.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

// When a key's effects reached the screen, in milliseconds after the key was sent.
struct Landing
{
    std::optional<double> picture;
    std::optional<double> label;
};

struct Contender
{
    Role role;
    std::string executable;
    std::vector<std::string> arguments;
    std::string folder; // its current directory, holding its own Slike
    std::unique_ptr<Process> process;
    xcb_window_t window = XCB_NONE;
    char shownKey = 0;
    // the label's ink for each key, learnt from the contender's own screen
    std::map<char, std::vector<bool>> labelInk;
    // the pictures in its folder now in their other colour
    std::set<std::string> alternates;
};

// The driver's workbench: the X server, the contenders, their fixture folders, and the key
// that is timed until the screen shows it.
class Bench
{
public:
    // One X server for each contender, in the order of Role: the program grabs the keyboard of
    // its server, so that a floor beside it would never see a key.
    Bench(const PerRole<std::string> &displays, const std::string &fixtures,
          const std::string &work, const PerRole<std::string> &executables, double timeoutMs);

    Contender &contender(Role role) { return contenders[indexOf(role)]; }
    const XDisplay &x(Role role) const { return *displays[indexOf(role)]; }
    double timeoutMs() const { return timeout; }

    // Starts the contender and waits until its window is up and painted.
    void start(Role role);
    void stop(Role role) { contender(role).process.reset(); }
    // Waits until the contender has used no processor time for a while, so that work it does
    // on its own (decoding ahead, say) is over before the keys come.
    void waitIdle(Role role);
    // Starts the contender on its empty screen, times it until the first pixel of its window's
    // background shows there, and ends it again.
    // residentKb, when given, is its resident memory the moment that pixel showed.
    std::optional<double> timeStartup(Role role, long *residentKb = nullptr);
    // The colour a key leaves where the driver polls: the key's picture, or the placeholder's.
    Rgb expected(Role role, char key) const;
    // Replaces the key's picture (or the placeholder) in the contender's folder with a new file
    // of the other colour, as a picture changed while the program runs: shown in the old colour,
    // it was not read again.
    void restage(Role role, char key);

    // Gives the contender the keyboard and lets it settle.
    void focus(Role role);
    // Types the key and times it until its picture (and, when asked, the new capital) shows.
    Landing tap(Role role, char key, bool timeLabel);
    // Types the key, then reads the capital it shows from the screen, for timing it later.
    void learnLabel(Role role, char key);
    // Polls until the picture area shows the key's colour; when it does, makes sure that it
    // stays for a while, since a late picture of an earlier key would be out of order.
    std::optional<double> waitForPicture(Role role, char key,
                                         std::chrono::steady_clock::time_point sent,
                                         double timeoutMs, bool &outOfOrder);

    // The program's own account of its latest key, from its key log (BIGLETTERS_KEY_LOG): the
    // lines from that key's on, to explain a key that never showed.
    std::string latestKeyLog() const;

private:
    std::optional<Point> labelProbe(Role role, char from, char to);

    PerRole<std::unique_ptr<XDisplay>> displays;
    PerRole<std::string> displayNames;
    std::string fixtureFolder;
    std::string keyLog;
    double timeout;
    PerRole<Contender> contenders;
    PerRole<std::map<std::pair<char, char>, std::optional<Point>>> probes;
};

// The label's place in every contender's window.
inline constexpr Area labelArea{128, 160, 361, 433};
