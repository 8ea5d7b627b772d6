// SPDX-License-Identifier: GPL-3.0-or-later
#include "xwayland_mode_choice.h"

#include <algorithm>

// Picks a mode purely from the facts handed in, without asking the server. An empty list counts as
// not Xwayland, which all_of alone would accept, and one output of another name is enough for a
// no.
bool isXwayland(const std::vector<OutputFacts> &outputs)
{
    return !outputs.empty() && std::all_of(outputs.begin(), outputs.end(), [](const auto &output) {
        return output.name.startsWith(u"XWAYLAND");
    });
}

std::optional<ModeRequest> xwaylandModeRequest(const std::vector<OutputFacts> &outputs,
                                               QSize wanted)
{
    if (!isXwayland(outputs))
        return std::nullopt;
    auto shown = std::find_if(outputs.begin(), outputs.end(),
                              [](const auto &output) { return output.primary && output.active; });
    if (shown == outputs.end())
        shown = std::find_if(outputs.begin(), outputs.end(),
                             [](const auto &output) { return output.active; });
    if (shown == outputs.end() || shown->current == wanted)
        return std::nullopt;
    const auto mode = std::find(shown->modes.begin(), shown->modes.end(), wanted);
    if (mode == shown->modes.end())
        return std::nullopt;
    // Both indices count into the caller's lists: with output 0 inactive, output 1 offering
    // 1920x1080 and 1280x720, and 1280x720 wanted, this gives {1, 1}.
    return ModeRequest{static_cast<std::size_t>(shown - outputs.begin()),
                       static_cast<std::size_t>(mode - shown->modes.begin())};
}
