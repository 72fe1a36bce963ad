#include "appearance.h"

namespace Appearance {

QIcon ProgramPicture() { return QIcon(QStringLiteral(":/pictures/tribolo.ico")); }
QIcon MoveXOk() { return QIcon(QStringLiteral(":/pictures/move_x.ico")); }
QIcon MoveOOk() { return QIcon(QStringLiteral(":/pictures/move_o.ico")); }
QIcon MoveNot() { return QIcon(QStringLiteral(":/pictures/move_not.ico")); }

QFont TitleFont() {
    QFont font(QStringLiteral("MS Sans Serif"), 18);
    font.setBold(true);
    return font;
}

QFont BoardFont() {
    // The size is in points: 72 points at 96 DPI are 96 pixels.
    QFont font(QStringLiteral("Lucida Console"), 72);
    font.setBold(true);
    return font;
}

} // namespace Appearance
