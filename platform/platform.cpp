#include "platform.h"

#include "accessibility.h"
#ifdef TRIBOLO_ATSPI
#include "atspibus.h"
#endif

#include <QApplication>
#include <QEventLoop>
#include <QFont>
#include <QStyleFactory>

#include <cstring>

namespace Platform {

void ChooseWindowSystem([[maybe_unused]] int argc, [[maybe_unused]] char* argv[]) {
#ifdef TRIBOLO_X11
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsEmpty("DISPLAY")) {
        return;
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
            return;
        }
    }
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
        qgetenv("XDG_SESSION_TYPE") == QByteArrayLiteral("wayland")) {
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
    }
#endif
}

void Initialize() {
    // The windows name the classic dialog fonts; where they are missing, these have
    // close enough metrics for every text to fit its label.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Lucida Console"), QStringLiteral("DejaVu Sans Mono"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    // The program ends with its last window, the rules window included, which stays out of
    // the task bar and so out of Qt's own rule.
    QApplication::setQuitOnLastWindowClosed(false);
#ifdef TRIBOLO_ATSPI
    CheckAccessibilityBuses();
#endif
    InstallAccessibility();
}

void DoEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace Platform
