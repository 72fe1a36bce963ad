// The digit keys on an X server, where Qt runs on xcb. Elsewhere a key types what it
// shows, and there is nothing to add.
#pragma once

#include <cstdint>

namespace Platform {

#ifdef TRIBOLO_X11
// The digit, 1 to 9, that the key with this X key code types with or without Shift in the
// keyboard's layout that was active when it was pressed, which the key event's state (Qt's
// native modifiers) holds; 0 for another key, or when Qt does not run on an X server.
int X11DigitKey(std::uint32_t keycode, std::uint32_t state);
#else
inline int X11DigitKey(std::uint32_t, std::uint32_t) { return 0; }
#endif

} // namespace Platform
