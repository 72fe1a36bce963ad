// SPDX-License-Identifier: GPL-3.0-or-later
#include "appearance.h"

#include "controls.h"

namespace Appearance {

QIcon ProgramPicture() { return QIcon(QStringLiteral(":/pictures/tribolo.ico")); }
QIcon MoveXOk() { return QIcon(QStringLiteral(":/pictures/move_x.ico")); }
QIcon MoveOOk() { return QIcon(QStringLiteral(":/pictures/move_o.ico")); }
QIcon MoveNot() { return QIcon(QStringLiteral(":/pictures/move_not.ico")); }

void ShowProgramPicture(PictureBox* box) {
    box->SetBackColor(QColor(255, 255, 0)); // &H0000FFFF&, yellow
    box->SetPicture(ProgramPicture());
    box->setAccessibleName(QStringLiteral("Tribolo"));
}

QFont WindowFont() {
    QFont font(QStringLiteral("MS Sans Serif"), 8);
    // Every property its own, so that none of a font the desktop gives the program later,
    // such as its weight, comes through.
    font.setWeight(QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    font.setResolveMask(QFont::AllPropertiesResolved);
    return font;
}

QFont TitleFont() {
    QFont font(QStringLiteral("MS Sans Serif"), 18);
    font.setBold(true);
    return font;
}

QFont BoardFont() {
    QFont font(QStringLiteral("Lucida Console"), 72);
    font.setBold(true);
    return font;
}

} // namespace Appearance
