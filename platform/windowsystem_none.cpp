// SPDX-License-Identifier: GPL-3.0-or-later
// Built where no window system has anything to add to Qt's own.
#include "windowsystem.h"

namespace Platform {

void SetFixedFrame(QWidget*, bool) {}

int NativeDigitKey(std::uint32_t, std::uint32_t) { return 0; }

void HandleServerQueue() {}

} // namespace Platform
