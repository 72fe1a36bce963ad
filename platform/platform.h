// What the program as a whole takes from the platform: its fonts, style and quitting
// rule, and the processing of pending events. The single services have files of their
// own: startup.h (the command line and the display), form.h (windows), placement.h (where
// they open), x11frame.h (their fixed dialog frame on an X server), controls.h (cell labels
// and picture boxes), accessibility.h (what screen readers find of them), atspibus.h (the
// buses a screen reader reaches them through), pointer.h (the screen-wide mouse pointer)
// and beep.h.
#pragma once

namespace Platform {

// The window system Qt is to use, chosen before QApplication exists: in a Wayland session
// with an X display (Xwayland), X11, where the windows are placed, the dialogs stay in
// front and the beep sounds; a platform the user names (QT_QPA_PLATFORM, -platform) wins.
void ChooseWindowSystem(int argc, char* argv[]);

// Fonts, style and quitting rule of the program; called once after QApplication exists.
void Initialize();

// Handles every queued window event before it returns.
void DoEvents();

} // namespace Platform
