// SPDX-License-Identifier: GPL-3.0-or-later
// Where a window opens on an X server, which puts it where the program asks. The opening
// positions are given from the top-left corner of the screen; on several monitors, or
// beside panels, that is the corner of the primary monitor's area that windows may take,
// the one the user looks at, and on a small screen a window is moved in until it is whole.
#pragma once

#include <QRect>

class QWidget;

namespace Platform {

// The window at its opening position from the top-left corner of the area, moved in by just
// enough to lie wholly inside it; where it is wider or taller than the area, it starts at
// the area's left or top edge.
QRect PlaceWithin(QRect window, const QRect& area);

// The geometry to open a window with, for its client area's position and size in logical
// pixels: placed within the primary screen's available area on X11; elsewhere as given,
// where a Wayland compositor places the windows itself.
QRect OpeningGeometry(const QRect& requested);

// Keeps the window on the screens of an X server: when a screen goes, or one changes its
// size, the window, if it no longer lies wholly on a screen, is placed again as at its
// opening, from `requested`, moved in with its frame; a window still whole stays where it
// is.
void KeepOnScreens(QWidget* window, const QRect& requested);

} // namespace Platform
