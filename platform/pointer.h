// SPDX-License-Identifier: GPL-3.0-or-later
// The screen-wide mouse pointer: one mode for every window of the program, the default
// arrow, the hourglass or a custom image taken from a picture box.
#pragma once

#include <QIcon>

namespace Platform {

inline constexpr int PointerDefault = 0;
inline constexpr int PointerHourglass = 11;
inline constexpr int PointerCustom = 99;

int MousePointer();
void SetMousePointer(int mode);
// The image PointerCustom shows, taken from a picture box's icon; hot spot in its centre.
void SetMouseIcon(const QIcon& picture);
QIcon MouseIcon();

} // namespace Platform
