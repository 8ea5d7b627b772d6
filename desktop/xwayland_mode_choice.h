// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

// What RandR tells of one output, as far as the choice of a mode goes.
struct OutputFacts
{
    QString name;
    bool primary = false;
    // driven by a CRTC, so that it shows something and can be given a mode
    bool active = false;
    QSize current;
    std::vector<QSize> modes;
};

// The output and the index in its mode list of the mode to ask for.
struct ModeRequest
{
    std::size_t output = 0;
    std::size_t mode = 0;
};

// Whether the X server is Xwayland: it names its outputs XWAYLAND0, XWAYLAND1 and so on.
bool isXwayland(const std::vector<OutputFacts> &outputs);

// On Xwayland, which emulates a mode change for the one client that asks for it, the mode of
// the wanted size on the primary output (the first active one where none is primary), unless
// it shows that size already or offers no such mode. Elsewhere nothing: a mode change there is
// the whole desktop's, and the launcher's to make and undo.
std::optional<ModeRequest> xwaylandModeRequest(const std::vector<OutputFacts> &outputs,
                                               QSize wanted);
