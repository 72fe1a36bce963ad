// SPDX-License-Identifier: GPL-3.0-or-later
// Tribolo: noughts and crosses for two players, with a computer player that never loses.
#include "frmmain.h"
#include "platform.h"
#include "startup.h"
#include "version.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    if (const std::optional<int> status = Platform::CommandLine(argc, argv)) {
        return *status;
    }
    Platform::ChooseWindowSystem(argc, argv);
    const QString namedStyle = Platform::NamedStyle(argc, argv);
    const std::unique_ptr<QApplication> app = Platform::OpenDisplay(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tribolo"));
    QApplication::setApplicationVersion(QStringLiteral(TRIBOLO_VERSION));
    // Ties the windows to the menu entry on desktops that match them by it.
    QGuiApplication::setDesktopFileName(QStringLiteral("ch.tribolo.Tribolo"));
    Platform::Initialize(namedStyle);
    frmMain::Use().show();
    return Platform::LeaveDisplay(QApplication::exec());
}
