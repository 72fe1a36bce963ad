// SPDX-License-Identifier: GPL-3.0-or-later
// The end of the desktop session. At a logout the session manager asks the program to save,
// which it answers at once, as it keeps nothing, and then tells it to end: then the
// program unloads its windows, whatever is open, and ends.
#pragma once

namespace Platform {

// Called once after QApplication exists.
void EndWithSession();

} // namespace Platform
