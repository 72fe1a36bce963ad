// SPDX-License-Identifier: GPL-3.0-or-later
// What the windows share of their looks: the program picture, the pointer images and
// the fonts.
#pragma once

#include <QFont>
#include <QIcon>

class PictureBox;

namespace Appearance {

QIcon ProgramPicture();
QIcon MoveXOk();
QIcon MoveOOk();
QIcon MoveNot();

// Makes the box a window's picIcon: the program picture on yellow, which a screen reader
// names after the program.
void ShowProgramPicture(PictureBox* box);

// The font of each window, which its buttons and other texts use: the window's own, so
// that the font a platform theme or the user's settings give the program cuts no text.
QFont WindowFont();
// Titles, status line and result text.
QFont TitleFont();
// The marks on the board.
QFont BoardFont();

} // namespace Appearance
