// SPDX-License-Identifier: GPL-3.0-or-later
// The smallest Qt Widgets program: one label, shown. The floor that the game's start-up time
// and memory are measured against in footprint.sh.
#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Tribolo"));
    label.show();
    return QApplication::exec();
}
