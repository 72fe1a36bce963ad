// SPDX-License-Identifier: GPL-3.0-or-later
#include "session.h"

#include "form.h"

#include <QCoreApplication>
#include <QEvent>

namespace Platform {

namespace {

// The session manager's word to end reaches the program as Qt's quit. Qt would ask each
// window to close and give up at the first that refuses, and every window refuses Qt's
// close and unloads itself: one window would go and the program would run on, with the
// logout waiting for it. The program's own quit, once its last window has gone, passes.
class SessionEnd : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != QCoreApplication::instance() || event->type() != QEvent::Quit ||
            LoadedFormCount() == 0) {
            return false;
        }
        // The last window to go quits the program.
        Form::UnloadAll();
        return true;
    }
};

} // namespace

void EndWithSession() {
    QCoreApplication* app = QCoreApplication::instance();
    app->installEventFilter(new SessionEnd(app));
}

} // namespace Platform
