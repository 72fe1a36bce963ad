// The digit keys on an X server, where Qt runs on xcb. Elsewhere a key types what it
// shows, and there is nothing to add.
#pragma once

#include <cstdint>

namespace Platform {

#ifdef TRIBOLO_X11
// The digit, 1 to 9, that the key with this X key code types in the keyboard's active
// layout with or without Shift; 0 for another key, or when Qt does not run on an X server.
int X11DigitKey(std::uint32_t keycode);
#else
inline int X11DigitKey(std::uint32_t) { return 0; }
#endif

} // namespace Platform
