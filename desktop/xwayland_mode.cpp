// SPDX-License-Identifier: GPL-3.0-or-later
#include "xwayland_mode.h"

#include "desktop/user_message.h"
#include "desktop/x11_connection.h"
#include "desktop/xwayland_mode_choice.h"
#include "texts/texts.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <xcb/randr.h>

#include <cstdint>

namespace {

// One output as RandR has it, beside the facts the choice reads.
struct OutputState
{
    xcb_randr_crtc_t crtc = XCB_NONE;
    std::vector<xcb_randr_mode_t> modes;
};

struct Outputs
{
    std::vector<OutputFacts> facts;
    std::vector<OutputState> states;
    xcb_timestamp_t configured = XCB_CURRENT_TIME;
};

// RandR 1.3 for the primary output and the resources without a probe of the monitors
bool hasRandr13(xcb_connection_t *connection)
{
    if (!x11HasExtension(connection, &xcb_randr_id))
        return false;
    const XcbReply<xcb_randr_query_version_reply_t> version(xcb_randr_query_version_reply(
        connection, xcb_randr_query_version(connection, 1, 3), nullptr));
    return version && (version->major_version > 1 || version->minor_version >= 3);
}

Outputs readOutputs(xcb_connection_t *connection, xcb_window_t root)
{
    Outputs read;
    const XcbReply<xcb_randr_get_screen_resources_current_reply_t> resources(
        xcb_randr_get_screen_resources_current_reply(
            connection, xcb_randr_get_screen_resources_current(connection, root), nullptr));
    if (!resources)
        return read;
    read.configured = resources->config_timestamp;
    const XcbReply<xcb_randr_get_output_primary_reply_t> primary(xcb_randr_get_output_primary_reply(
        connection, xcb_randr_get_output_primary(connection, root), nullptr));

    const xcb_randr_mode_info_t *modeInfos =
        xcb_randr_get_screen_resources_current_modes(resources.get());
    const int modeCount = xcb_randr_get_screen_resources_current_modes_length(resources.get());
    const auto sizeOf = [&](xcb_randr_mode_t mode) {
        for (int i = 0; i < modeCount; ++i) {
            if (modeInfos[i].id == mode)
                return QSize(modeInfos[i].width, modeInfos[i].height);
        }
        return QSize();
    };

    const xcb_randr_output_t *outputs =
        xcb_randr_get_screen_resources_current_outputs(resources.get());
    const int outputCount = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
    for (int i = 0; i < outputCount; ++i) {
        const XcbReply<xcb_randr_get_output_info_reply_t> info(xcb_randr_get_output_info_reply(
            connection, xcb_randr_get_output_info(connection, outputs[i], read.configured),
            nullptr));
        if (!info)
            continue;
        OutputFacts facts;
        OutputState state;
        const auto *name = xcb_randr_get_output_info_name(info.get());
        facts.name = QString::fromUtf8(reinterpret_cast<const char *>(name),
                                       xcb_randr_get_output_info_name_length(info.get()));
        facts.primary = primary && primary->output == outputs[i];
        facts.active = info->crtc != XCB_NONE;
        state.crtc = info->crtc;
        const xcb_randr_mode_t *modes = xcb_randr_get_output_info_modes(info.get());
        for (int m = 0; m < xcb_randr_get_output_info_modes_length(info.get()); ++m) {
            state.modes.push_back(modes[m]);
            facts.modes.push_back(sizeOf(modes[m]));
        }
        if (facts.active) {
            const XcbReply<xcb_randr_get_crtc_info_reply_t> crtc(xcb_randr_get_crtc_info_reply(
                connection, xcb_randr_get_crtc_info(connection, info->crtc, read.configured),
                nullptr));
            if (crtc)
                facts.current = QSize(crtc->width, crtc->height);
        }
        read.facts.push_back(std::move(facts));
        read.states.push_back(std::move(state));
    }
    return read;
}

bool setMode(xcb_connection_t *connection, const Outputs &outputs, const ModeRequest &request)
{
    const OutputState &output = outputs.states[request.output];
    const XcbReply<xcb_randr_get_crtc_info_reply_t> crtc(xcb_randr_get_crtc_info_reply(
        connection, xcb_randr_get_crtc_info(connection, output.crtc, outputs.configured), nullptr));
    if (!crtc)
        return false;
    // the CRTC keeps its place, its rotation and every output it drives
    const XcbReply<xcb_randr_set_crtc_config_reply_t> set(xcb_randr_set_crtc_config_reply(
        connection,
        xcb_randr_set_crtc_config(
            connection, output.crtc, crtc->timestamp, outputs.configured, crtc->x, crtc->y,
            output.modes[request.mode], crtc->rotation,
            static_cast<std::uint32_t>(xcb_randr_get_crtc_info_outputs_length(crtc.get())),
            xcb_randr_get_crtc_info_outputs(crtc.get())),
        nullptr));
    return set && set->status == XCB_RANDR_SET_CONFIG_SUCCESS;
}

// Asks the window manager to take full screen from the window and give it again, so that it
// measures the window anew against the emulated mode.
void askFullScreenAgain(xcb_connection_t *connection, xcb_window_t window)
{
    constexpr std::uint32_t remove = 0;
    constexpr std::uint32_t add = 1;
    const xcb_atom_t state = x11Atom(connection, "_NET_WM_STATE");
    const xcb_atom_t fullScreen = x11Atom(connection, "_NET_WM_STATE_FULLSCREEN");
    for (const std::uint32_t action : {remove, add}) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = state;
        message.data.data32[0] = action;
        message.data.data32[1] = fullScreen;
        message.data.data32[3] = 1; // from a normal application
        xcb_send_event(connection, false, x11RootWindow(connection),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&message));
    }
    xcb_flush(connection);
}

} // namespace

XwaylandMode::XwaylandMode(QWidget *fullScreen, QSize wanted)
    : QObject(fullScreen), window(fullScreen), size(wanted)
{
    if (QWindow *native = window->windowHandle())
        native->installEventFilter(this);
}

bool XwaylandMode::eventFilter(QObject *watched, QEvent *event)
{
    if (!asked && event->type() == QEvent::Expose && window->windowHandle()->isExposed())
        askOnce();
    return QObject::eventFilter(watched, event);
}

void XwaylandMode::askOnce()
{
    asked = true;
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return;
    if (!hasRandr13(connection)) {
        tellOnStandardError(
            texts::extensionMissing(QStringLiteral("RANDR 1.3"), texts::modeSwitchLost()));
        return;
    }
    const Outputs outputs = readOutputs(connection, x11RootWindow(connection));
    xwayland = isXwayland(outputs.facts);
    const std::optional<ModeRequest> request = xwaylandModeRequest(outputs.facts, size);
    if (request && setMode(connection, outputs, *request)) {
        modeSet = true;
        sinceModeSet.start();
    }
    // also without a new mode: mutter now and then places a window that asked for full screen
    // before it was mapped as a plain one
    if (xwayland)
        askFullScreenAgain(connection, static_cast<xcb_window_t>(window->winId()));
}

bool XwaylandMode::askAgain()
{
    if (askedAgain || !window->windowHandle() || !window->windowHandle()->isExposed())
        return false;
    askedAgain = true;
    modeSet = false;
    askOnce();
    return xwayland;
}

bool XwaylandMode::isSettling() const
{
    // a compositor under load takes its time over the emulated mode; one that ignores it never
    // gets there, and the start-up check then refuses after this long
    constexpr qint64 settleFor = 5000;
    if (!modeSet || sinceModeSet.elapsed() >= settleFor)
        return false;
    // Qt follows the server's configure events a little later than the server itself: until
    // Qt's frame has the size too, a check would measure the frame Qt had before
    const qreal ratio = window->devicePixelRatioF();
    const QSize qtSize(qRound(window->frameGeometry().width() * ratio),
                       qRound(window->frameGeometry().height() * ratio));
    return x11WindowSize(window->windowHandle()) != size || qtSize != size;
}
