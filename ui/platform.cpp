#include "platform.h"

#include "accessibility.h"

#include <QApplication>
#include <QEventLoop>
#include <QFont>
#include <QStyleFactory>

namespace Platform {

void Initialize() {
    // The windows name the classic dialog fonts; where they are missing, these have
    // close enough metrics for every text to fit its label.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Lucida Console"), QStringLiteral("DejaVu Sans Mono"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    // Our windows stay out of the task bar, which hides them from Qt's own rule.
    QApplication::setQuitOnLastWindowClosed(false);
    InstallAccessibility();
}

void DoEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace Platform
