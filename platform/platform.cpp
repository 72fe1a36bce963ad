#include "platform.h"

#include "accessibility.h"
#include "x11queue.h"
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

QString NamedStyle(int argc, char* argv[]) {
    QString named = qEnvironmentVariable("QT_STYLE_OVERRIDE");
    // Qt takes the last one named.
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        const QString option =
            argument.startsWith(QLatin1String("--")) ? argument.mid(1) : argument;
        if (option == QLatin1String("-style") && i + 1 < argc) {
            named = QString::fromLocal8Bit(argv[++i]);
        } else if (option.startsWith(QLatin1String("-style="))) {
            named = option.mid(7);
        }
    }
    return named;
}

void Initialize(const QString& namedStyle) {
    // The windows name the classic dialog fonts; where they are missing, these have close
    // enough metrics for every text to fit its label: Liberation Sans and Arimo have those
    // of Arial, Nimbus Sans those of Helvetica.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                QStringLiteral("Nimbus Sans"), QStringLiteral("Nimbus Sans L")});
    QFont::insertSubstitution(QStringLiteral("Lucida Console"), QStringLiteral("DejaVu Sans Mono"));
    // Qt has made the style the user named; without one, or with one it does not have, the
    // game keeps the look it is drawn for.
    if (namedStyle.isEmpty() || !QStyleFactory::keys().contains(namedStyle, Qt::CaseInsensitive)) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    }
    // The program ends with its last window, the rules window included, which stays out of
    // the task bar and so out of Qt's own rule.
    QApplication::setQuitOnLastWindowClosed(false);
#ifdef TRIBOLO_ATSPI
    CheckAccessibilityBuses();
#endif
    InstallAccessibility();
}

void DoEvents() {
    HandleX11Queue();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace Platform
