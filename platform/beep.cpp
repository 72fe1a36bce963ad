// SPDX-License-Identifier: GPL-3.0-or-later
#include "beep.h"

#include <QApplication>

namespace Platform {

namespace {

int beeps = 0;
std::function<void()> beepHook;

} // namespace

void Beep() {
    ++beeps;
    if (beepHook) {
        beepHook();
    }
    QApplication::beep();
}

int BeepCount() { return beeps; }

void SetBeepHook(std::function<void()> hook) { beepHook = std::move(hook); }

} // namespace Platform
