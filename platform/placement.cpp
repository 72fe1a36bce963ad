#include "placement.h"

#include <QGuiApplication>
#include <QScreen>

QRect Platform::PlaceWithin(QRect window, const QRect& area) {
    window.translate(area.topLeft());
    if (window.right() > area.right()) {
        window.moveRight(area.right());
    }
    if (window.bottom() > area.bottom()) {
        window.moveBottom(area.bottom());
    }
    if (window.left() < area.left()) {
        window.moveLeft(area.left());
    }
    if (window.top() < area.top()) {
        window.moveTop(area.top());
    }
    return window;
}

QRect Platform::OpeningGeometry(const QRect& requested) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || screen == nullptr) {
        return requested;
    }
    return PlaceWithin(requested, screen->availableGeometry());
}
