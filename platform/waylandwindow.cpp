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

// Qt's own title bar on Wayland offers maximising, whatever the window's size limits. The
// compositor then insists on a window of the screen's size and disconnects a program that
// keeps its fixed size, at its next picture. Asked for, the fixed size is given up; the
// maximised state, once the compositor has applied it, is undone, and the fixed size comes
// back with the window's own size.
class WaylandFixedSize : public QObject {
public:
    explicit WaylandFixedSize(QWidget* window)
        : QObject(window), window_(window), fixedSize_(window->minimumSize()) {
        window->installEventFilter(this);
        connect(window->windowHandle(), &QWindow::windowStateChanged, this,
                &WaylandFixedSize::StatesAsked);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (!sizeFreed_) {
            return false;
        }
        const bool fullSize = (window_->windowState() & FullSize) != 0;
        if (event->type() == QEvent::WindowStateChange && fullSize) {
            // Told while Qt is still applying the compositor's state, which it would not
            // change.
            QMetaObject::invokeMethod(
                this, [this] { window_->setWindowState(window_->windowState() & ~FullSize); },
                Qt::QueuedConnection);
        } else if (event->type() == QEvent::Resize && !fullSize && window_->size() == fixedSize_) {
            sizeFreed_ = false;
            window_->setFixedSize(fixedSize_);
        }
        return false;
    }

private:
    void StatesAsked(Qt::WindowState state) {
        if ((state & FullSize) != 0 && !sizeFreed_) {
            sizeFreed_ = true;
            window_->setMinimumSize(0, 0);
            window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
    }

    QWidget* const window_;
    const QSize fixedSize_;
    bool sizeFreed_ = false;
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
