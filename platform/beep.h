// SPDX-License-Identifier: GPL-3.0-or-later
// The system's warning sound.
#pragma once

#include <functional>

namespace Platform {

// One beep per call; three calls in a row give three beeps.
void Beep();
// Beeps sounded so far, and a hook called at each; for tests.
int BeepCount();
void SetBeepHook(std::function<void()> hook);

} // namespace Platform
