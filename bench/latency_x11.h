// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fixture_colours.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Point
{
    int x;
    int y;
};

struct Area
{
    int x;
    int y;
    int width;
    int height;
};

// The driver's side of the X server: one connection, every screen of the server, keys through
// XTEST, pixels read back from each screen's root window.
class XDisplay
{
public:
    // Connects to the display named, or throws std::runtime_error saying why not.
    explicit XDisplay(const std::string &name);

    int screenCount() const { return static_cast<int>(roots.size()); }

    // The mapped top-level window of the screen whose name is this, if there is one.
    std::optional<xcb_window_t> findWindow(int screen, std::string_view name) const;
    // Gives a window the keyboard, and waits until the server has done so.
    void focus(xcb_window_t window) const;

    // XTEST key events for a lower-case letter; nothing is sent before flush().
    void press(char letter) const;
    void release(char letter) const;
    // XTEST: the pointer to a point of the first screen, and two clicks of its left button.
    void doubleClick(Point at) const;
    void flush() const { xcb_flush(connection.get()); }

    // The colours of a few pixels of a screen, asked for at once: one round trip.
    std::vector<Rgb> pixels(int screen, const std::vector<Point> &points) const;
    Rgb pixel(int screen, Point point) const { return pixels(screen, {point})[0]; }
    // Which pixels of an area are ink: far darker than the background.
    std::vector<bool> ink(int screen, const Area &area) const;

private:
    xcb_keycode_t keycodeOf(char letter) const;

    struct Disconnect
    {
        void operator()(xcb_connection_t *ended) const { xcb_disconnect(ended); }
    };
    std::unique_ptr<xcb_connection_t, Disconnect> connection;
    std::vector<xcb_window_t> roots;
    std::vector<xcb_keycode_t> letterKeycodes;
};

// Whether a pixel is within JPEG's error of a colour.
bool near(const Rgb &pixel, const Rgb &colour);
