// SPDX-License-Identifier: GPL-3.0-or-later
// Driving the windows with real mouse and key events, delivered through Qt's window
// system interface as a window system would deliver them (modal blocking included).
#pragma once

#include "beep.h"
#include "form.h"
#include "platform.h"
#include "pointer.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <source_location>
#include <vector>

// Values in failures as the tests write them, not as bytes.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QPoint& point, std::ostream* out) {
    *out << "QPoint(" << point.x() << ", " << point.y() << ')';
}
inline void PrintTo(const QSize& size, std::ostream* out) {
    *out << "QSize(" << size.width() << ", " << size.height() << ')';
}
inline void PrintTo(const QRect& rect, std::ostream* out) {
    *out << "QRect(" << rect.x() << ", " << rect.y() << ", " << rect.width() << ", "
         << rect.height() << ')';
}

namespace ui_test {

// How long a test waits for a window to be shown or activated, in milliseconds: only the
// guard against a hang. Qt's offscreen platform shows a window at once, in milliseconds
// also on a loaded machine; a test that waits in vain fails by its message well within
// its time-out in CTest.
inline constexpr int WindowPatience = 30000;

inline QPoint CentreInWindow(QWidget* control) {
    return control->mapTo(control->window(), control->rect().center());
}

inline void Click(QWidget* control) {
    QTest::mouseClick(control->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      CentreInWindow(control));
}

inline void MoveTo(QWidget* window, QPoint position) {
    QTest::mouseMove(window->windowHandle(), position);
}

inline void Key(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(window->windowHandle(), key, modifiers);
}

// Alt with a button's access key; the button has clicked itself when this returns.
inline void AccessKey(QWidget* window, Qt::Key key) { Key(window, key, Qt::AltModifier); }

inline void Show(QWidget* window) {
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, WindowPatience));
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, WindowPatience));
}

// For the life of the guard, runs `action` once, from inside the event loop of the first
// modal window that is showing and active. A guard that ends before the action ran fails
// the test where it was made, and its timer ends with it, so the action never runs in a
// later test, on locals that have gone. A modal window that the action leaves open fails
// the test and is unloaded, where it would otherwise wait for a user for ever.
class WhenModal {
public:
    [[nodiscard]] explicit WhenModal(std::function<void()> action,
                                     std::source_location made = std::source_location::current())
        : made_(made) {
        QObject::connect(&poll_, &QTimer::timeout, [this, action = std::move(action)] {
            const QPointer<QWidget> modal = QApplication::activeModalWidget();
            if (modal == nullptr || QApplication::activeWindow() != modal) {
                return;
            }
            poll_.stop();
            ran_ = true;
            action();
            if (modal != nullptr && modal->isVisible()) {
                ADD_FAILURE_AT(made_.file_name(), static_cast<int>(made_.line()))
                    << "the window \"" << modal->windowTitle().toStdString()
                    << "\" stayed open after the action";
                if (auto* form = qobject_cast<Form*>(modal.data())) {
                    form->Unload();
                } else {
                    modal->close();
                }
            }
        });
        poll_.start(0);
    }
    ~WhenModal() {
        if (!ran_) {
            ADD_FAILURE_AT(made_.file_name(), static_cast<int>(made_.line()))
                << "no modal window opened for the action";
        }
    }
    WhenModal(const WhenModal&) = delete;
    WhenModal& operator=(const WhenModal&) = delete;

private:
    std::source_location made_;
    bool ran_ = false;
    QTimer poll_;
};

// For the life of the guard no modal window may open: one that opens all the same, such as
// the result dialog of a game that a fault has ended, fails the test and is unloaded from
// inside its event loop, where it would otherwise wait for a user for ever.
class NoModalWindow {
public:
    explicit NoModalWindow(const char* during) {
        QObject::connect(&poll_, &QTimer::timeout, [during] {
            if (auto* modal = qobject_cast<Form*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "the window \"" << modal->windowTitle().toStdString()
                              << "\" opened " << during;
                modal->Unload();
            }
        });
        poll_.start(0);
    }

private:
    QTimer poll_;
};

// The number of entries on Qt's stack of override cursors, of which only the top one shows.
// Qt tells no more than the top, so the entries are popped, counted and pushed back in
// their order.
inline int OverrideCursorDepth() {
    std::vector<QCursor> entries;
    while (const QCursor* top = QGuiApplication::overrideCursor()) {
        entries.push_back(*top);
        QGuiApplication::restoreOverrideCursor();
    }
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        QGuiApplication::setOverrideCursor(*entry);
    }
    return static_cast<int>(entries.size());
}

// Deletes the windows that have been unloaded.
inline void FlushUnloaded() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

} // namespace ui_test
