// SPDX-License-Identifier: GPL-3.0-or-later
// The digit keys as a keyboard has them, whatever the layout makes them type.
#pragma once

#include <QtGlobal>

class QKeyEvent;

namespace Platform {

// The digit, 1 to 9, on the key pressed: a key of the main row that types it with or
// without Shift (as on French or Czech layouts, whose digits need Shift), or a key of the
// keypad, with Num Lock on or off. 0 for every other key.
int DigitKey(const QKeyEvent& event);

// Tells the keyboard's repeats of a key held down from new presses. An X server repeats a
// key as a release and a press at the same time; Qt marks the press as a repeat only when
// it has already received it while handling the release, which it may not have on a busy
// machine. A window notes its key releases here and asks about its key presses.
class KeyRepeats {
public:
    void Released(const QKeyEvent& release);
    bool Repeated(const QKeyEvent& press) const;

private:
    quint32 releasedKey_ = 0;
    quint64 releasedAt_ = 0;
};

} // namespace Platform
