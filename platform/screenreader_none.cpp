// SPDX-License-Identifier: GPL-3.0-or-later
// Built where Qt has no AT-SPI bridge: no buses to ask, and no keys to hold.
#include "screenreader.h"

void Platform::CheckAccessibilityBuses() {}

void Platform::CheckSessionBus() {}

bool Platform::HeldForReader(QObject*, QEvent*) { return false; }
