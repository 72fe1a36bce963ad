// SPDX-License-Identifier: GPL-3.0-or-later
#include "pointer.h"

#include "contrast.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QPixmap>

namespace Platform {

namespace {

int pointerMode = PointerDefault;
QIcon pointerIcon;

// The 32-pixel image, each of its pixels a block of device pixels, so that it keeps its
// size beside what it points at and stays crisp; its ink, black in the pictures, white
// where the window's surface is too dark for black, as a system pointer stays visible.
QCursor CustomCursor() {
    const QPixmap picture = pointerIcon.pixmap(QSize(32, 32), 1.0);
    if (picture.isNull()) {
        return QCursor(Qt::ArrowCursor);
    }
    QImage image = picture.toImage()
                       .scaled(picture.size() * qGuiApp->devicePixelRatio(), Qt::IgnoreAspectRatio,
                               Qt::FastTransformation)
                       .convertToFormat(QImage::Format_ARGB32);
    const QColor surface = QGuiApplication::palette().color(QPalette::Window);
    const QColor ink = Platform::StandingOut(Qt::black, surface);
    if (ink != Qt::black) {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (qAlpha(pixel) != 0 && qGray(pixel) < 128) {
                    image.setPixel(x, y, qRgba(ink.red(), ink.green(), ink.blue(), qAlpha(pixel)));
                }
            }
        }
    }
    return QCursor(QPixmap::fromImage(image), image.width() / 2, image.height() / 2);
}

void ShowPointer();

// A palette the desktop puts up while the program runs changes the ink of a custom
// pointer that is up; the next one is drawn with it anyway.
class PaletteWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange &&
            pointerMode == PointerCustom) {
            ShowPointer();
        }
        return false;
    }
};

void WatchPalette() {
    static PaletteWatch* watch = nullptr;
    if (watch == nullptr && qGuiApp != nullptr) {
        watch = new PaletteWatch(qGuiApp);
        qGuiApp->installEventFilter(watch);
    }
}

// Qt keeps a stack of override cursors; the pointer holds at most one entry of it.
void ShowPointer() {
    if (pointerMode == PointerDefault) {
        while (QGuiApplication::overrideCursor() != nullptr) {
            QGuiApplication::restoreOverrideCursor();
        }
        return;
    }
    WatchPalette();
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
