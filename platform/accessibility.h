// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader finds of the windows on the platform's accessibility bus, beside
// what Qt tells of its own: windows as frames, or as alerts while they are modal, control
// labels that read their value with their name, such as the mark in a cell, and status
// lines as status bars with their notifications.
#pragma once

namespace Platform {

// Called once at start-up. Costs nothing until a screen reader asks.
void InstallAccessibility();

} // namespace Platform
