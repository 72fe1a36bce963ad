// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowsystem.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <X11/XKBlib.h>
#include <X11/extensions/XKBstr.h>
#include <X11/keysym.h>

namespace Platform {

namespace {

// The keyboard map, read when a key first asks for it and again after the server has told
// of a change. Qt takes the server's events on its own connection, so Xlib's copy of the
// map would never learn of a change of layout; the events that tell of one, which Qt asks
// for to follow the layout itself, pass here on their way.
class KeyboardMap : public QAbstractNativeEventFilter {
public:
    explicit KeyboardMap(xcb_connection_t* connection) {
        xcb_query_extension_reply_t* reply = xcb_query_extension_reply(
            connection, xcb_query_extension(connection, std::strlen("XKEYBOARD"), "XKEYBOARD"),
            nullptr);
        if (reply != nullptr && reply->present != 0) {
            xkbEvent_ = reply->first_event;
        }
        std::free(reply);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    // The map as the server has it now; null when it cannot be read.
    XkbDescPtr Get(Display* display) {
        if (map_ != nullptr && changed_) {
            XkbFreeKeyboard(map_, 0, True);
            map_ = nullptr;
        }
        if (map_ == nullptr) {
            map_ = XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
            // Without the events that tell of a change, each key reads the map afresh.
            changed_ = xkbEvent_ < 0;
        }
        return map_;
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") {
            return false;
        }
        // An XKB event names its kind in the byte after the event code.
        const auto* event = static_cast<const std::uint8_t*>(message);
        if ((event[0] & 0x7f) == xkbEvent_ &&
            (event[1] == XkbNewKeyboardNotify || event[1] == XkbMapNotify)) {
            changed_ = true;
        }
        return false;
    }

private:
    int xkbEvent_ = -1;
    XkbDescPtr map_ = nullptr;
    bool changed_ = false;
};

} // namespace

int NativeDigitKey(std::uint32_t keycode, std::uint32_t state) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->display() == nullptr || keycode < 8 || keycode > 255) {
        return 0;
    }
    static KeyboardMap keyboard(x11->connection());
    XkbDescPtr map = keyboard.Get(x11->display());
    if (map == nullptr) {
        return 0;
    }
    const auto key = static_cast<KeyCode>(keycode);
    int digit = 0;
    if (key >= map->min_key_code && key <= map->max_key_code && XkbKeyNumGroups(map, key) > 0) {
        // The layout group active when the key was pressed, which the event's state holds.
        const int group = XkbGroupForCoreState(state) % XkbKeyNumGroups(map, key);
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
    return digit;
}

} // namespace Platform
