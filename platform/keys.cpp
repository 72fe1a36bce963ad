// SPDX-License-Identifier: GPL-3.0-or-later
#include "keys.h"

#include "windowsystem.h"

#include <QKeyEvent>

namespace Platform {

int DigitKey(const QKeyEvent& event) {
    const int key = event.key();
    if (key >= Qt::Key_1 && key <= Qt::Key_9) {
        return key - Qt::Key_0;
    }
    // With Num Lock off the keypad moves and pages; its keys stay where the digits are.
    if ((event.modifiers() & Qt::KeypadModifier) != 0) {
        switch (key) {
        case Qt::Key_End:
            return 1;
        case Qt::Key_Down:
            return 2;
        case Qt::Key_PageDown:
            return 3;
        case Qt::Key_Left:
            return 4;
        case Qt::Key_Clear:
            return 5;
        case Qt::Key_Right:
            return 6;
        case Qt::Key_Home:
            return 7;
        case Qt::Key_Up:
            return 8;
        case Qt::Key_PageUp:
            return 9;
        default:
            break;
        }
    }
    return NativeDigitKey(event.nativeScanCode(), event.nativeModifiers());
}

void KeyRepeats::Released(const QKeyEvent& release) {
    releasedKey_ = release.nativeScanCode();
    releasedAt_ = release.timestamp();
}

bool KeyRepeats::Repeated(const QKeyEvent& press) const {
    return press.isAutoRepeat() || (releasedKey_ != 0 && press.nativeScanCode() == releasedKey_ &&
                                    press.timestamp() == releasedAt_);
}

} // namespace Platform
