#include "x11keys.h"

#include <QGuiApplication>

#include <algorithm>

#include <X11/XKBlib.h>
#include <X11/extensions/XKBstr.h>
#include <X11/keysym.h>

namespace Platform {

int X11DigitKey(std::uint32_t keycode) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->display() == nullptr || keycode < 8 || keycode > 255) {
        return 0;
    }
    Display* display = x11->display();
    XkbStateRec state{};
    if (XkbGetState(display, XkbUseCoreKbd, &state) != Success) {
        return 0;
    }
    // Read afresh: Qt takes the server's events on its own connection, so Xlib's copy of
    // the keyboard map would never learn of a change of layout.
    XkbDescPtr map = XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
    if (map == nullptr) {
        return 0;
    }
    const auto key = static_cast<KeyCode>(keycode);
    int digit = 0;
    if (key >= map->min_key_code && key <= map->max_key_code && XkbKeyNumGroups(map, key) > 0) {
        const int group = state.group % XkbKeyNumGroups(map, key);
        // The first two levels are the key without and with Shift.
        const int levels = std::min(2, static_cast<int>(XkbKeyGroupWidth(map, key, group)));
        for (int level = 0; level < levels && digit == 0; ++level) {
            const KeySym symbol = XkbKeySymEntry(map, key, level, group);
            // The keypad's digits Qt names itself, with Num Lock on and off.
            if (symbol >= XK_1 && symbol <= XK_9) {
                digit = static_cast<int>(symbol - XK_0);
            }
        }
    }
    XkbFreeKeyboard(map, 0, True);
    return digit;
}

} // namespace Platform
