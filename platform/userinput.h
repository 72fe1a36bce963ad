// SPDX-License-Identifier: GPL-3.0-or-later
// The events by which a user acts on a window or on one of its controls: what a window
// that takes no input must drop.
#pragma once

#include <QEvent>

namespace Platform {

// The mouse and the wheel, keys and access keys, touch and tablet, the context menu, and
// the close command of the title bar.
bool IsUserInput(QEvent::Type type);

} // namespace Platform
