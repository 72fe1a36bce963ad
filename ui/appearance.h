// What the windows share of their looks: the program picture, the pointer images and
// the fonts.
#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>

namespace Appearance {

QIcon ProgramPicture();
QIcon MoveXOk();
QIcon MoveOOk();
QIcon MoveNot();

// Background of the picture boxes that show the program picture.
inline const QColor PictureBackground{255, 255, 0};

// Titles, status line and result text.
QFont TitleFont();
// The marks on the board.
QFont BoardFont();

} // namespace Appearance
