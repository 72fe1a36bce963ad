// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowsystem.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace Platform {

namespace {

// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
constexpr std::uint32_t MwmHintsFunctions = 1;
constexpr std::uint32_t MwmHintsDecorations = 2;
constexpr std::uint32_t MwmFuncMove = 4;
constexpr std::uint32_t MwmFuncClose = 32;
constexpr std::uint32_t MwmDecorBorder = 2;
constexpr std::uint32_t MwmDecorTitle = 8;
constexpr std::uint32_t MwmDecorMenu = 16;

enum Atom { MotifWmHints, NetWmState, NetWmStateSkipTaskbar, AtomCount };
constexpr std::array<const char*, AtomCount> AtomNames{"_MOTIF_WM_HINTS", "_NET_WM_STATE",
                                                       "_NET_WM_STATE_SKIP_TASKBAR"};

// The atoms, looked up at the first show: a window opens at each show, and the names do not
// change. One that the server did not give is asked for again at the next show.
const std::array<xcb_atom_t, AtomCount>& Atoms(xcb_connection_t* connection) {
    static std::array<xcb_atom_t, AtomCount> atoms{};
    std::array<xcb_intern_atom_cookie_t, AtomCount> cookies{};
    for (int i = 0; i < AtomCount; ++i) {
        if (atoms[i] == XCB_ATOM_NONE) {
            cookies[i] = xcb_intern_atom(connection, 0, std::strlen(AtomNames[i]), AtomNames[i]);
        }
    }
    for (int i = 0; i < AtomCount; ++i) {
        if (atoms[i] == XCB_ATOM_NONE) {
            xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
            atoms[i] = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
            std::free(reply);
        }
    }
    return atoms;
}

// Adds the state to the window's _NET_WM_STATE, keeping the states Qt has put there.
// A window manager reads the property when the window is mapped.
void AddNetWmState(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t netWmState,
                   xcb_atom_t state) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, netWmState, XCB_ATOM_ATOM, 0, 64),
        nullptr);
    bool present = false;
    if (reply != nullptr && reply->type == XCB_ATOM_ATOM && reply->format == 32) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        const auto* end = atoms + xcb_get_property_value_length(reply) / sizeof(xcb_atom_t);
        present = std::find(atoms, end, state) != end;
    }
    std::free(reply);
    if (!present) {
        xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, netWmState, XCB_ATOM_ATOM, 32,
                            1, &state);
    }
}

} // namespace

void SetFixedFrame(QWidget* window, bool skipTaskbar) {
    // Qt's offscreen platform answers for X11 too, without a connection of its own.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || x11 == nullptr) {
        return;
    }
    xcb_connection_t* connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(window->winId());
    const std::array<xcb_atom_t, AtomCount>& atoms = Atoms(connection);

    // Qt always offers resizing and draws resize handles; a fixed frame moves and closes.
    // Without its atom there is no property to write: a property named 0 is an error.
    const std::array<std::uint32_t, 5> motif{MwmHintsFunctions | MwmHintsDecorations,
                                             MwmFuncMove | MwmFuncClose,
                                             MwmDecorBorder | MwmDecorTitle | MwmDecorMenu, 0, 0};
    if (atoms[MotifWmHints] != XCB_ATOM_NONE) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atoms[MotifWmHints],
                            atoms[MotifWmHints], 32, motif.size(), motif.data());
    }
    if (skipTaskbar && atoms[NetWmState] != XCB_ATOM_NONE &&
        atoms[NetWmStateSkipTaskbar] != XCB_ATOM_NONE) {
        AddNetWmState(connection, id, atoms[NetWmState], atoms[NetWmStateSkipTaskbar]);
    }
    xcb_flush(connection);
}

} // namespace Platform
