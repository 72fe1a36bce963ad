// The parts of a fixed dialog frame that Qt's window flags do not give on an X server:
// Motif hints that offer only moving and closing, with a border, a title and the window
// menu, and _NET_WM_STATE_SKIP_TASKBAR for a window that stays out of the task bar. Size
// hints and the icon Qt writes itself. Elsewhere, and on Qt's other platforms, there is
// nothing to add.
#pragma once

class QWidget;

namespace Platform {

#ifdef TRIBOLO_X11
// Called after Qt has created the native window and before it maps it, each time the
// window is shown, so that what Qt wrote while creating it is corrected before a window
// manager reads it.
void SetX11FixedFrame(QWidget* window, bool skipTaskbar);
#else
inline void SetX11FixedFrame(QWidget*, bool) {}
#endif

} // namespace Platform
