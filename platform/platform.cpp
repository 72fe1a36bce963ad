// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform.h"

#include "accessibility.h"
#include "screenreader.h"
#include "session.h"
#include "startup.h"
#include "windowsystem.h"

#include <QApplication>
#include <QEventLoop>
#include <QFont>
#include <QStyleFactory>

namespace Platform {

void ChooseWindowSystem([[maybe_unused]] int argc, [[maybe_unused]] char* argv[]) {
#ifdef TRIBOLO_X11
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsEmpty("DISPLAY") ||
        ReadCommandLine(argc, argv).Value("-platform")) {
        return;
    }
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
        qgetenv("XDG_SESSION_TYPE") == QByteArrayLiteral("wayland")) {
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
    }
#endif
}

QString NamedStyle(int argc, char* argv[]) {
    return ReadCommandLine(argc, argv)
        .Value("-style")
        .value_or(qEnvironmentVariable("QT_STYLE_OVERRIDE"));
}

void ChooseStyle(const QString& namedStyle) {
    // Qt has made the style the user named; without one, or with one it does not have, the
    // game keeps the look it is drawn for.
    if (namedStyle.isEmpty() || !QStyleFactory::keys().contains(namedStyle, Qt::CaseInsensitive)) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    }
}

void Initialize(const QString& namedStyle) {
    // The windows name the classic dialog fonts; where they are missing, these have close
    // enough metrics for every text to fit its label: Liberation Sans and Arimo have those
    // of Arial, Nimbus Sans those of Helvetica.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                QStringLiteral("Nimbus Sans"), QStringLiteral("Nimbus Sans L")});
    QFont::insertSubstitution(QStringLiteral("Lucida Console"), QStringLiteral("DejaVu Sans Mono"));
    ChooseStyle(namedStyle);
    // The program ends with its last window, the rules window included, which stays out of
    // the task bar and so out of Qt's own rule.
    QApplication::setQuitOnLastWindowClosed(false);
    EndWithSession();
    CheckAccessibilityBuses();
    InstallAccessibility();
}

void DoEvents() {
    HandleServerQueue();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace Platform
