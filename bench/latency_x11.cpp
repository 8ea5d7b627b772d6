// SPDX-License-Identifier: GPL-3.0-or-later
#include "latency_x11.h"

#include <xcb/xtest.h>

#include <cstdlib>
#include <stdexcept>

namespace {

// Drives one X server over a single xcb connection: it finds a window by title, gives it the
// focus, injects keys and clicks through XTEST, and reads pixels back from the root windows. The
// constructor fills the list of roots and the letter table that the other methods index. Injected
// input only joins xcb's output buffer, so the caller flushes after it, while methods that wait
// for a reply push the buffer out themselves. Replies are malloc'ed by xcb and owned by the
// caller, hence the owner that frees them.
template <typename Reply> struct Free
{
    void operator()(Reply *reply) const { std::free(reply); }
};
template <typename Reply> using Owned = std::unique_ptr<Reply, Free<Reply>>;

// Empty when the request fails or the window has no name. The length of 256 counts 32-bit units,
// so a name is cut after 1024 bytes.
std::string windowName(xcb_connection_t *connection, xcb_window_t window)
{
    const Owned<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, window, XCB_ATOM_WM_NAME,
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                               nullptr));
    if (!reply)
        return {};
    // The property's value has no terminating zero, so its length must be passed along.
    return std::string(static_cast<const char *>(xcb_get_property_value(reply.get())),
                       static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

} // namespace

XDisplay::XDisplay(const std::string &name)
{
    // xcb_connect reports failure inside the object it returns, not by a null pointer. That object
    // needs disconnecting too, which the member does even when this constructor throws.
    connection.reset(xcb_connect(name.c_str(), nullptr));
    if (xcb_connection_has_error(connection.get()))
        throw std::runtime_error("cannot connect to the X server " + name);
    const Owned<xcb_test_get_version_reply_t> xtest(xcb_test_get_version_reply(
        connection.get(), xcb_test_get_version(connection.get(), 2, 2), nullptr));
    if (!xtest)
        throw std::runtime_error("the X server " + name + " has no XTEST");

    const xcb_setup_t *setup = xcb_get_setup(connection.get());
    for (auto screens = xcb_setup_roots_iterator(setup); screens.rem; xcb_screen_next(&screens)) {
        // pixels() and ink() read four bytes a pixel with one byte a channel, which other depths
        // would break.
        if (screens.data->root_depth != 24)
            throw std::runtime_error("the X server's screens must be 24 bits deep");
        roots.push_back(screens.data->root);
    }

    // the keycodes that type the lower-case letters, whose key symbols are their ASCII codes
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const Owned<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
        connection.get(),
        xcb_get_keyboard_mapping(connection.get(), setup->min_keycode,
                                 static_cast<std::uint8_t>(count)),
        nullptr));
    if (!mapping)
        throw std::runtime_error("cannot read the keyboard map");
    const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
    // 0 marks a letter no key types; real keycodes start at 8.
    letterKeycodes.assign(26, 0);
    for (int code = 0; code < count; ++code) {
        // Each keycode has keysyms_per_keycode symbols in a row, the unshifted one first: with 7
        // of them, code 30 reads symbols[210]. The lowest keycode wins when several type the same
        // letter.
        const xcb_keysym_t first = symbols[code * mapping->keysyms_per_keycode];
        if (first >= 'a' && first <= 'z' && letterKeycodes[first - 'a'] == 0)
            letterKeycodes[first - 'a'] = static_cast<xcb_keycode_t>(setup->min_keycode + code);
    }
}

// Looks only at direct children of the root, so a window that a window manager has put inside a
// frame is not found. A screen out of range throws from at().
std::optional<xcb_window_t> XDisplay::findWindow(int screen, std::string_view name) const
{
    xcb_connection_t *c = connection.get();
    const Owned<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, roots.at(screen)), nullptr));
    if (!tree)
        return std::nullopt;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const Owned<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr));
        // A window can vanish after the tree was read; its null attributes just skip it.
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
            windowName(c, children[i]) == name)
            return children[i];
    }
    return std::nullopt;
}

void XDisplay::focus(xcb_window_t window) const
{
    xcb_connection_t *c = connection.get();
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    // a round trip: the focus has moved once the server answers a later request
    const Owned<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

xcb_keycode_t XDisplay::keycodeOf(char letter) const
{
    // The range is tested before the letter becomes an index, so capitals and digits end in the
    // exception.
    const xcb_keycode_t code = letter >= 'a' && letter <= 'z' ? letterKeycodes[letter - 'a'] : 0;
    if (code == 0)
        throw std::runtime_error(std::string("no key types ") + letter);
    return code;
}

void XDisplay::press(char letter) const
{
    xcb_test_fake_input(connection.get(), XCB_KEY_PRESS, keycodeOf(letter), XCB_CURRENT_TIME,
                        XCB_NONE, 0, 0, 0);
}

void XDisplay::release(char letter) const
{
    xcb_test_fake_input(connection.get(), XCB_KEY_RELEASE, keycodeOf(letter), XCB_CURRENT_TIME,
                        XCB_NONE, 0, 0, 0);
}

void XDisplay::doubleClick(Point at) const
{
    xcb_connection_t *c = connection.get();
    // Detail 0 makes the motion absolute, in coordinates of the root given.
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, roots.at(0),
                        static_cast<int16_t>(at.x), static_cast<int16_t>(at.y), 0);
    // Both clicks are queued with no delay between them, to fall within a double-click interval.
    for (int click = 0; click < 2; ++click) {
        xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
}

std::vector<Rgb> XDisplay::pixels(int screen, const std::vector<Point> &points) const
{
    xcb_connection_t *c = connection.get();
    // Every request goes out before the first reply is awaited; replies are taken in the same
    // order, so colour i belongs to point i.
    std::vector<xcb_get_image_cookie_t> cookies;
    for (const Point &point : points)
        cookies.push_back(xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, roots.at(screen),
                                        static_cast<std::int16_t>(point.x),
                                        static_cast<std::int16_t>(point.y), 1, 1, ~0U));
    std::vector<Rgb> colours;
    for (const auto &cookie : cookies) {
        const Owned<xcb_get_image_reply_t> reply(xcb_get_image_reply(c, cookie, nullptr));
        if (!reply)
            throw std::runtime_error("cannot read the screen");
        // 24-bit depth keeps each pixel in 32 bits: blue, green, red, unused
        const std::uint8_t *data = xcb_get_image_data(reply.get());
        colours.push_back({data[2], data[1], data[0]});
    }
    return colours;
}

std::vector<bool> XDisplay::ink(int screen, const Area &area) const
{
    xcb_connection_t *c = connection.get();
    const Owned<xcb_get_image_reply_t> reply(xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, roots.at(screen),
                      static_cast<std::int16_t>(area.x), static_cast<std::int16_t>(area.y),
                      static_cast<std::uint16_t>(area.width),
                      static_cast<std::uint16_t>(area.height), ~0U),
        nullptr));
    if (!reply)
        throw std::runtime_error("cannot read the screen");
    const std::uint8_t *data = xcb_get_image_data(reply.get());
    // Row by row from the top left: in an area 10 wide, the pixel at x 3, y 2 is entry 23.
    std::vector<bool> dark(static_cast<std::size_t>(area.width * area.height));
    for (std::size_t i = 0; i < dark.size(); ++i) {
        const std::uint8_t *pixel = data + 4 * i;
        // All three channels must be dark: 63, 63, 63 is ink, while 64, 0, 0 is not.
        dark[i] = pixel[0] < 64 && pixel[1] < 64 && pixel[2] < 64;
    }
    return dark;
}

bool near(const Rgb &pixel, const Rgb &colour)
{
    const int red = pixel.red - colour.red;
    const int green = pixel.green - colour.green;
    const int blue = pixel.blue - colour.blue;
    // Compares squared distances, so no root is needed. The limit is 1728: all channels off by 24
    // just pass, a single one may be off by 41 (1681) but not 42 (1764).
    return red * red + green * green + blue * blue <= 3 * 24 * 24;
}
