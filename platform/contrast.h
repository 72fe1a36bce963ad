// SPDX-License-Identifier: GPL-3.0-or-later
// Colour contrast as the Web Content Accessibility Guidelines measure it, for what the
// program draws over colours that the desktop's palette chooses.
#pragma once

#include <QColor>

namespace Platform {

// From 1 (the same luminance) to 21 (black on white).
double ContrastRatio(const QColor& first, const QColor& second);

// The colour to draw on `ground`: `preferred` where it stands out at least 3:1, else black
// or white, whichever stands out more.
QColor StandingOut(const QColor& preferred, const QColor& ground);

} // namespace Platform
