// What a screen reader finds of the windows on the platform's accessibility bus, beside
// what Qt tells of its own: windows as frames, or as dialogs while they are modal, and
// control labels that read their value with their name, such as the mark in a cell.
#pragma once

namespace Platform {

// Called once at start-up. Costs nothing until a screen reader asks.
void InstallAccessibility();

} // namespace Platform
