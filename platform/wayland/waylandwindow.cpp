// SPDX-License-Identifier: GPL-3.0-or-later
#include "waylandwindow.h"

#include "userinput.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace Platform {

namespace {

constexpr Qt::WindowStates FullSize = Qt::WindowMaximized | Qt::WindowFullScreen;

class WaylandModality : public QObject {
public:
    explicit WaylandModality(QWidget* modal) : modal_(modal) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (modal_ == nullptr) {
            return false;
        }
        // The other windows' input reaches them as events of their native windows, all
        // but their access keys, which come to their controls.
        if (auto* window = qobject_cast<QWindow*>(watched)) {
            return window != modal_->windowHandle() && Withhold(event);
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        return event->type() == QEvent::Shortcut && widget != nullptr && widget->window() != modal_;
    }

private:
    bool Withhold(QEvent* event) {
        if (!IsUserInput(event->type())) {
            return false;
        }
        switch (event->type()) {
        // Where the user types: the modal window, whichever window has the keyboard.
        case QEvent::KeyPress:
            if (ClickAccessKey(static_cast<QKeyEvent*>(event)->keyCombination())) {
                break;
            }
            [[fallthrough]];
        case QEvent::KeyRelease:
            if (QWindow* modal = modal_->windowHandle()) {
                QCoreApplication::sendEvent(modal, event);
            }
            break;
        // Refused, so that the window stays.
        case QEvent::Close:
            event->ignore();
            break;
        default:
            break;
        }
        return true;
    }

    // Qt matches a key with the access keys of the active window alone, before it hands
    // the key on; the modal window's are matched here. A disabled button ignores click().
    bool ClickAccessKey(QKeyCombination key) const {
        const QKeySequence sequence(key);
        for (QAbstractButton* button : modal_->findChildren<QAbstractButton*>()) {
            if (button->shortcut() == sequence && button->isVisible()) {
                button->click();
                return true;
            }
        }
        return false;
    }

    QPointer<QWidget> modal_;
};

// Qt's own title bar on Wayland offers maximising, whatever the window's size limits, and a
// compositor may make a window full-screen of its own accord. The compositor then insists
// on a window of the screen's size and disconnects a program that keeps its fixed size, at
// its next picture. Asked for, the fixed size is given up; the full-size state, once the
// compositor has applied it, is undone, and the fixed size comes back with the window's
// own size, or at once where it never left it. A compositor that makes the window
// full-screen again once that has been undone insists on it, as a kiosk does: the window
// keeps its fixed size there, which a full screen may show centred.
//
// Qt 6.4 tells the compositor the fixed size given back only when asked for a geometry,
// and only while the window counts as exposed, which it stops doing while the compositor
// is late with a frame: the size given back then is told again at the next exposure.
// Qt 6.8 tells the window geometry with every configure it acknowledges, the one that
// ends the full size among them, and would pass the asked geometry on beyond the size
// limits: there the compositor has the fixed size from Qt alone.
constexpr bool QtTellsGeometry = QT_VERSION >= QT_VERSION_CHECK(6, 8, 0);

class WaylandFixedSize : public QObject {
public:
    explicit WaylandFixedSize(QWidget* window)
        : QObject(window), window_(window), fixedSize_(window->minimumSize()) {
        window->installEventFilter(this);
        if constexpr (!QtTellsGeometry) {
            window->windowHandle()->installEventFilter(this);
        }
        connect(window->windowHandle(), &QWindow::windowStateChanged, this,
                &WaylandFixedSize::StatesAsked);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_->windowHandle()) {
            if (event->type() == QEvent::Expose && geometryUntold_ &&
                window_->windowHandle()->isExposed()) {
                geometryUntold_ = false;
                QMetaObject::invokeMethod(this, &WaylandFixedSize::TellGeometry,
                                          Qt::QueuedConnection);
            }
            return false;
        }
        if (event->type() == QEvent::WindowStateChange && !undoing_ &&
            (window_->windowState() & Qt::WindowFullScreen) == 0) {
            fullScreenUndone_ = false;
        }
        if (!sizeFreed_) {
            return false;
        }
        const bool fullSize = (window_->windowState() & FullSize) != 0;
        if (event->type() == QEvent::WindowStateChange && fullSize) {
            if ((window_->windowState() & Qt::WindowFullScreen) != 0 && fullScreenUndone_) {
                // Qt 6.8 leaves the state as soon as it asks to, and so hears the
                // compositor insist: the window keeps its fixed size in the full screen.
                KeepFixedSize();
            } else {
                // Told while Qt is still applying the compositor's state, which it would
                // not change.
                QMetaObject::invokeMethod(this, &WaylandFixedSize::Undo, Qt::QueuedConnection);
            }
        } else if (event->type() == QEvent::Resize && window_->size() != fixedSize_) {
            sizeLeft_ = true;
        } else if ((event->type() == QEvent::Resize ||
                    (event->type() == QEvent::WindowStateChange && !sizeLeft_)) &&
                   !fullSize && window_->size() == fixedSize_) {
            KeepFixedSize();
        }
        return false;
    }

private:
    void StatesAsked(Qt::WindowState state) {
        if ((state & FullSize) != 0 && !sizeFreed_ &&
            ((state & Qt::WindowFullScreen) == 0 || !fullScreenUndone_)) {
            sizeFreed_ = true;
            window_->setMinimumSize(0, 0);
            window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
    }

    void KeepFixedSize() {
        sizeFreed_ = false;
        sizeLeft_ = false;
        window_->setFixedSize(fixedSize_);
        if constexpr (!QtTellsGeometry) {
            geometryUntold_ = true;
            TellGeometry();
        }
    }

    void Undo() {
        const Qt::WindowStates states = window_->windowState();
        fullScreenUndone_ = (states & Qt::WindowFullScreen) != 0;
        undoing_ = true;
        window_->setWindowState(states & ~FullSize);
        undoing_ = false;
    }

    // Qt passes a geometry on to the compositor even where its size limits keep it as it
    // was, but not one equal to the window's own.
    void TellGeometry() {
        if (window_->windowHandle()->isExposed() && (window_->windowState() & FullSize) == 0) {
            window_->windowHandle()->resize(fixedSize_ + QSize(0, 1));
        }
    }

    QWidget* const window_;
    const QSize fixedSize_;
    bool sizeFreed_ = false;
    // The window took another size since it gave up the fixed one.
    bool sizeLeft_ = false;
    bool geometryUntold_ = false;
    // The full screen was undone, and the compositor has not let go of it since.
    bool fullScreenUndone_ = false;
    bool undoing_ = false;
};

} // namespace

bool OnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

std::unique_ptr<QObject> ShowWaylandModal(QWidget* modal, QWidget* owner) {
    if (owner != nullptr && owner != modal) {
        modal->windowHandle()->setTransientParent(owner->windowHandle());
    }
    return std::make_unique<WaylandModality>(modal);
}

void KeepWaylandFixedSize(QWidget* window) { new WaylandFixedSize(window); }

} // namespace Platform
