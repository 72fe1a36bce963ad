// SPDX-License-Identifier: GPL-3.0-or-later
// What the program as a whole takes from the platform: its font substitutes, style and
// quitting rule, and the processing of pending events. The single services have files of
// their own beside this one, each header saying what it gives: startup.h (the command line
// and the display), form.h (windows), placement.h (where they open), controls.h (cell
// labels and picture boxes), userinput.h, keys.h, pointer.h (the screen-wide mouse
// pointer), beep.h, contrast.h, session.h and accessibility.h (what screen readers find of
// the windows). What a window system or a screen reader adds to Qt is declared in
// windowsystem.h and screenreader.h and implemented in a folder each: x11/, atspi/;
// wayland/ holds what Wayland needs. README.md lists them all.
#pragma once

#include <QString>

namespace Platform {

// The window system Qt is to use, chosen before QApplication exists: in a Wayland session
// with an X display (Xwayland), X11, where the windows are placed, the dialogs stay in
// front and the beep sounds; a platform the user names (QT_QPA_PLATFORM, -platform) wins.
void ChooseWindowSystem(int argc, char* argv[]);

// The style the user names, read before QApplication takes it off the command line: the
// last -style NAME or -style=NAME, else QT_STYLE_OVERRIDE; empty when there is none.
QString NamedStyle(int argc, char* argv[]);

// The style Qt has made is kept where the user named it and Qt has it; else, a style
// removed or misspelt included, the program is drawn in Fusion.
void ChooseStyle(const QString& namedStyle);

// Font substitutes, style and quitting rule of the program; called once after QApplication
// exists. A style named that Qt has is kept, else the program is drawn in Fusion.
void Initialize(const QString& namedStyle = QString());

// Handles every queued window event before it returns, on an X server also those that it
// had queued for the program and Qt had not yet read (windowsystem.h).
void DoEvents();

} // namespace Platform
