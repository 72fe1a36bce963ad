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
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace ui_test {

// How long a test waits for a window to be shown or activated, in milliseconds: only the
// guard against a hang, well within the tests' time-out in CTest, as a loaded machine
// may take its time.
inline constexpr int WindowPatience = 300000;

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

// Runs `action` once a modal window is showing and active, from inside its event loop.
inline void WhenModal(std::function<void()> action) {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, qApp, [poll, action = std::move(action)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && QApplication::activeWindow() == modal) {
            poll->stop();
            poll->deleteLater();
            action();
        }
    });
    poll->start(0);
}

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
