#include "pointer.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>

namespace Platform {

namespace {

int pointerMode = PointerDefault;
QIcon pointerIcon;

QCursor CustomCursor() {
    const QPixmap image = pointerIcon.pixmap(QSize(32, 32), 1.0);
    if (image.isNull()) {
        return QCursor(Qt::ArrowCursor);
    }
    return QCursor(image, image.width() / 2, image.height() / 2);
}

// Qt keeps a stack of override cursors; the pointer holds at most one entry of it.
void ShowPointer() {
    if (pointerMode == PointerDefault) {
        while (QGuiApplication::overrideCursor() != nullptr) {
            QGuiApplication::restoreOverrideCursor();
        }
        return;
    }
    const QCursor cursor =
        pointerMode == PointerHourglass ? QCursor(Qt::WaitCursor) : CustomCursor();
    if (QGuiApplication::overrideCursor() != nullptr) {
        QGuiApplication::changeOverrideCursor(cursor);
    } else {
        QGuiApplication::setOverrideCursor(cursor);
    }
}

} // namespace

int MousePointer() { return pointerMode; }

void SetMousePointer(int mode) {
    pointerMode = mode;
    ShowPointer();
}

void SetMouseIcon(const QIcon& picture) {
    pointerIcon = picture;
    if (pointerMode == PointerCustom) {
        ShowPointer();
    }
}

QIcon MouseIcon() { return pointerIcon; }

} // namespace Platform
