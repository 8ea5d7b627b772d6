// SPDX-License-Identifier: GPL-3.0-or-later
// Presses keys on a KWin session as a keyboard would, for the tests: "kwin_keys CODE..." presses
// the evdev key codes in order, then lets go of them in reverse, a chord, through KWin's fake
// input, which reaches KWin's own shortcuts as well as the window with the keyboard. Ends with
// status 0 once KWin has had every key, 2 where there is no such interface.
#include "fake-input-client-protocol.h"

#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct Found
{
    org_kde_kwin_fake_input *input = nullptr;
};

void global(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t)
{
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0)
        static_cast<Found *>(data)->input = static_cast<org_kde_kwin_fake_input *>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
}

void globalRemoved(void *, wl_registry *, uint32_t) {}

const wl_registry_listener registryListener = {global, globalRemoved};

struct Disconnect
{
    void operator()(wl_display *display) const { wl_display_disconnect(display); }
};

} // namespace

int main(int argc, char *argv[])
{
    std::vector<uint32_t> codes;
    for (int i = 1; i < argc; ++i)
        codes.push_back(static_cast<uint32_t>(std::strtoul(argv[i], nullptr, 0)));
    const std::unique_ptr<wl_display, Disconnect> display(wl_display_connect(nullptr));
    if (!display) {
        std::fprintf(stderr, "kwin_keys: no Wayland display\n");
        return 2;
    }
    Found found;
    wl_registry *registry = wl_display_get_registry(display.get());
    wl_registry_add_listener(registry, &registryListener, &found);
    wl_display_roundtrip(display.get());
    if (!found.input) {
        std::fprintf(stderr, "kwin_keys: the compositor offers no org_kde_kwin_fake_input 4\n");
        return 2;
    }
    org_kde_kwin_fake_input_authenticate(found.input, "bigletters tests", "keys of a test");
    for (const uint32_t code : codes) {
        org_kde_kwin_fake_input_keyboard_key(found.input, code, 1);
        wl_display_roundtrip(display.get());
    }
    for (auto code = codes.crbegin(); code != codes.crend(); ++code) {
        org_kde_kwin_fake_input_keyboard_key(found.input, *code, 0);
        wl_display_roundtrip(display.get());
    }
    org_kde_kwin_fake_input_destroy(found.input);
    wl_registry_destroy(registry);
    return wl_display_roundtrip(display.get()) < 0 ? 2 : 0;
}
