// SPDX-License-Identifier: GPL-3.0-or-later
#include "placement.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <vector>

namespace {

struct Kept {
    QPointer<QWidget> window;
    QRect requested;
};

bool WhollyOnAScreen(const QRect& frame) {
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->geometry().contains(frame)) {
            return true;
        }
    }
    return false;
}

class ScreenWatch : public QObject {
public:
    ScreenWatch() : QObject(qGuiApp) {
        for (QScreen* screen : QGuiApplication::screens()) {
            Watch(screen);
        }
        connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
            Watch(screen);
            PlaceSoon();
        });
        connect(qGuiApp, &QGuiApplication::screenRemoved, this, &ScreenWatch::PlaceSoon);
        connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &ScreenWatch::PlaceSoon);
    }

    std::vector<Kept> windows;

private:
    void Watch(QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, &ScreenWatch::PlaceSoon);
        connect(screen, &QScreen::availableGeometryChanged, this, &ScreenWatch::PlaceSoon);
    }

    // One change of the monitors reaches Qt as several: a screen removed, another made
    // primary, the rest resized. The windows are placed once all of them have arrived,
    // and a screen that is going is no longer among the screens.
    void PlaceSoon() {
        if (!pending_) {
            pending_ = true;
            QMetaObject::invokeMethod(this, &ScreenWatch::Place, Qt::QueuedConnection);
        }
    }

    void Place() {
        pending_ = false;
        std::erase_if(windows, [](const Kept& kept) { return kept.window.isNull(); });
        for (const Kept& kept : windows) {
            QWidget* window = kept.window;
            const QRect frame = window->frameGeometry(), client = window->geometry();
            if (!window->isVisible() || WhollyOnAScreen(frame)) {
                continue;
            }
            // Moved in with the window manager's frame, which the window has by now.
            const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                                   frame.right() - client.right(),
                                   frame.bottom() - client.bottom());
            window->setGeometry(Platform::OpeningGeometry(kept.requested.marginsAdded(margins))
                                    .marginsRemoved(margins));
        }
    }

    bool pending_ = false;
};

} // namespace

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

void Platform::KeepOnScreens(QWidget* window, const QRect& requested) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return;
    }
    static ScreenWatch* watch = new ScreenWatch;
    watch->windows.push_back({window, requested});
}
