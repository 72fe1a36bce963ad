// Everything the X server has queued for the program, handled at once. Qt reads its X
// connection on a thread of its own and in pieces, so input that reached the server a
// moment ago may still be on its way into Qt's queue when the program asks for the pending
// events; handled only later, it would count as input made after that moment.
#pragma once

namespace Platform {

#ifdef TRIBOLO_X11
// Returns once every event that the X server had queued for the program before the call
// has been handled. Elsewhere, and on Qt's other platforms, there is nothing to wait for.
void HandleX11Queue();
#else
inline void HandleX11Queue() {}
#endif

} // namespace Platform
