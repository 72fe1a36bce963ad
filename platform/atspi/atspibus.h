// The buses through which a screen reader finds the windows. Qt's AT-SPI bridge connects to
// the session bus and then to the accessibility bus when the first window is made, and it
// waits for their answers with no time limit: a bus that takes the connection but never
// answers, such as a stopped daemon, would keep the program from ever showing a window.
#pragma once

namespace Platform {

// Asks the buses what the bridge will ask them, each answer awaited for a few seconds at
// most. Where one does not come, the bridge is kept from the buses, and one line on stderr
// says that the game plays without a screen reader. Called once, before the first window.
#ifdef TRIBOLO_ATSPI
void CheckAccessibilityBuses();
#else
inline void CheckAccessibilityBuses() {}
#endif

} // namespace Platform
