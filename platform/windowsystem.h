// SPDX-License-Identifier: GPL-3.0-or-later
// What the window system Qt runs on gives the windows beyond Qt's own. Each window system
// that has something to add implements these in a folder of its own (x11/), built where
// Qt runs on it; elsewhere windowsystem_none.cpp adds nothing. Wayland's part,
// wayland/waylandwindow.h, is built everywhere, as Qt chooses its platform at run time.
#pragma once

#include <cstdint>

class QWidget;

namespace Platform {

// The parts of a fixed dialog frame that Qt's window flags do not give on an X server:
// Motif hints that offer only moving and closing, with a border, a title and the window
// menu, and _NET_WM_STATE_SKIP_TASKBAR for a window that stays out of the task bar. Size
// hints and the icon Qt writes itself. Called after Qt has created the native window and
// before it maps it, each time the window is shown, so that what Qt wrote while creating it
// is corrected before a window manager reads it. Elsewhere there is nothing to add.
void SetFixedFrame(QWidget* window, bool skipTaskbar);

// The digit, 1 to 9, that the key with this native key code types with or without Shift
// in the keyboard's layout that was active when it was pressed, which the key event's
// state (Qt's native modifiers) holds; 0 for another key, and where a key types what it
// shows (every platform but X11).
int NativeDigitKey(std::uint32_t keycode, std::uint32_t state);

// Returns once every event that the server had queued for the program before the call has
// been handled. Qt reads its X connection on a thread of its own and in pieces, so input
// that reached the server a moment ago may still be on its way into Qt's queue when the
// program asks for the pending events; handled only later, it would count as input made
// after that moment. Elsewhere there is nothing to wait for.
void HandleServerQueue();

} // namespace Platform
