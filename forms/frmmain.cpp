// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmmain.h"

#include "appearance.h"
#include "beep.h"
#include "frmfinished.h"
#include "frmhelp.h"
#include "modgame.h"
#include "platform.h"
#include "pointer.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

// The grid: two vertical and two horizontal lines on the window's surface, in twips.
struct GridLine {
    int x1, y1, x2, y2;
};
constexpr std::array<GridLine, 4> Grid{{
    {1680, 1200, 1680, 5880}, // left vertical
    {3240, 1200, 3240, 5880}, // right vertical
    {120, 2760, 4800, 2760},  // top horizontal
    {120, 4320, 4800, 4320},  // bottom horizontal
}};

// What a screen reader calls the cells, in reading order.
constexpr std::array<const char*, 9> CellNames{
    "Fäld 1, obe links",  "Fäld 2, obe i de Mitti",  "Fäld 3, obe rächts",
    "Fäld 4, links",      "Fäld 5, i de Mitti",      "Fäld 6, rächts",
    "Fäld 7, unde links", "Fäld 8, unde i de Mitti", "Fäld 9, unde rächts",
};

QString ResultText() {
    if (modGame::GameState == modGame::GameDrawn) {
        return QStringLiteral("Unentschide!");
    }
    // After the move the turn has passed: Player names the loser.
    return modGame::Player == modGame::PlayerX ? QStringLiteral("Schpiler O hät gunne!")
                                               : QStringLiteral("Schpiler X hät gunne!");
}

} // namespace

frmMain::frmMain() : Form(Kind::Main, QStringLiteral("Tribolo"), 600, 1590, 6540, 6030) {
    setWindowIcon(Appearance::ProgramPicture());
    setFont(Appearance::WindowFont());
    // Nothing on the window shows it, so a screen reader tells it.
    setAccessibleDescription(QStringLiteral("Mit de Taschte 1 bis 9 bsezzt me d Fälder i de "
                                            "Läsreiefolg, vo 1 obe links bis 9 unde rächts."));

    picIcon = NewPictureBox(120, 120, 510, 510);
    Appearance::ShowProgramPicture(picIcon);

    lblTitle = NewLabel(720, 120, 4095, 375, QStringLiteral("Tribolo"));
    lblTitle->setAlignment(Qt::AlignCenter);
    lblTitle->setFont(Appearance::TitleFont());

    lblState = new StatusLine(this);
    PlaceControl(lblState, 120, 720, 4695, 495);
    lblState->setAlignment(Qt::AlignCenter);
    lblState->setFont(Appearance::TitleFont());

    for (int index = 0; index < modGame::CellCount; ++index) {
        auto* cell = new ControlLabel(this, index);
        const int row = index / modGame::BoardSize;
        const int column = index % modGame::BoardSize;
        PlaceControl(cell, 240 + 1560 * column, 1320 + 1560 * row, 1335, 1335);
        cell->setAlignment(Qt::AlignCenter);
        cell->setFont(Appearance::BoardFont());
        cell->setAccessibleName(QString::fromUtf8(CellNames[index]));
        connect(cell, &ControlLabel::Click, this, &frmMain::lblBoard_Click);
        connect(cell, &ControlLabel::MouseMove, this, &frmMain::lblBoard_MouseMove);
        lblBoard[index] = cell;
    }

    butAutoMove = NewButton(4920, 1320, 1575, 495, QStringLiteral("&Automatische Zuug"));
    butNewGame = NewButton(4920, 2160, 1575, 495, QStringLiteral("&Nöis Schpiil"));
    butHelp = NewButton(4920, 4440, 1575, 495, QStringLiteral("&Regle"));
    butExit = NewButton(4920, 5280, 1575, 495, QStringLiteral("&Tschau"));
    connect(butAutoMove, &QPushButton::clicked, this, &frmMain::butAutoMove_Click);
    connect(butNewGame, &QPushButton::clicked, this, &frmMain::butNewGame_Click);
    connect(butHelp, &QPushButton::clicked, this, &frmMain::butHelp_Click);
    connect(butExit, &QPushButton::clicked, this, &frmMain::butExit_Click);

    picMoveXOk = NewPictureBox(4920, 2880, 615, 615);
    picMoveOOk = NewPictureBox(5880, 2880, 615, 615);
    picMoveNot = NewPictureBox(4920, 3600, 615, 615);
    picMoveXOk->SetPicture(Appearance::MoveXOk());
    picMoveOOk->SetPicture(Appearance::MoveOOk());
    picMoveNot->SetPicture(Appearance::MoveNot());
    picMoveXOk->hide();
    picMoveOOk->hide();
    picMoveNot->hide();

    SetDefaultButton(butNewGame);
    SetCancelButton(butExit);
    SetTabOrder({butHelp, butNewGame, butAutoMove, butExit, picIcon});
}

void frmMain::Form_Load() {
    modGame::ResetGame();
    ShowBoard();
}

// Over the gaps, the grid lines and the margins the cell's pointer image goes away.
void frmMain::Form_MouseMove() {
    if (Platform::MousePointer() == Platform::PointerCustom) {
        Platform::SetMousePointer(Platform::PointerDefault);
    }
}

// The digits play the cells in reading order, 1 top left to 9 bottom right, on the main
// row and on the keypad alike, on every layout. A digit held down plays once: its
// repeats would only beep at the cell it has just taken.
bool frmMain::Form_KeyDown(QKeyEvent* event) {
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier & ~Qt::ShiftModifier) == 0;
    const int digit = plain ? Platform::DigitKey(*event) : 0;
    if (digit == 0) {
        return false;
    }
    if (!keyRepeats_.Repeated(*event)) {
        lblBoard_Click(digit - 1);
    }
    return true;
}

// The window sees the keys before its focused button does: the keypad's digits with Num
// Lock off are arrows, which a button would take to move the focus to the next button.
bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (Form::eventFilter(watched, event)) {
        return true;
    }
    const bool control =
        watched != this && watched->isWidgetType() && isAncestorOf(static_cast<QWidget*>(watched));
    if (control && event->type() == QEvent::KeyRelease) {
        keyRepeats_.Released(*static_cast<QKeyEvent*>(event));
    }
    return control && event->type() == QEvent::KeyPress &&
           Form_KeyDown(static_cast<QKeyEvent*>(event));
}

// A disabled window takes no input, its close command included: while the automatic move
// is being chosen, the window must not unload under its own running handler.
bool frmMain::Form_QueryUnload() { return InputEnabled(this); }

void frmMain::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 2, Qt::SolidLine, Qt::FlatCap));
    for (const GridLine& line : Grid) {
        painter.drawLine(Platform::Twips(line.x1), Platform::Twips(line.y1),
                         Platform::Twips(line.x2), Platform::Twips(line.y2));
    }
}

void frmMain::butAutoMove_Click() {
    SetInputEnabled(false);
    std::int16_t row = 0;
    std::int16_t column = 0;
    modGame::FindAutoMove(row, column);
    SetInputEnabled(true);
    // Unloaded at the end of the session, the window plays no move: it would load the result
    // dialog afresh.
    if (!IsLoaded()) {
        return;
    }
    PlayAt(row, column);
}

void frmMain::butNewGame_Click() {
    modGame::ResetGame();
    ShowBoard();
    lblState->Announce(QStringLiteral("Nöis Schpiil. ") + lblState->text());
}

void frmMain::butHelp_Click() { frmHelp::Use().ShowModeless(); }

void frmMain::butExit_Click() { Unload(); }

void frmMain::lblBoard_Click(int index) {
    PlayAt(static_cast<std::int16_t>(index / modGame::BoardSize),
           static_cast<std::int16_t>(index % modGame::BoardSize));
}

// The image is chosen when the pointer comes onto a cell, and stays while it is there.
void frmMain::lblBoard_MouseMove(int index) {
    if (Platform::MousePointer() != Platform::PointerDefault) {
        return;
    }
    const auto row = static_cast<std::int16_t>(index / modGame::BoardSize);
    const auto column = static_cast<std::int16_t>(index % modGame::BoardSize);
    const PictureBox* picture = !modGame::IsMoveAllowed(row, column)  ? picMoveNot
                                : modGame::Player == modGame::PlayerX ? picMoveXOk
                                                                      : picMoveOOk;
    Platform::SetMouseIcon(picture->Picture());
    Platform::SetMousePointer(Platform::PointerCustom);
}

void frmMain::ShowBoard() {
    using namespace modGame;
    if (GameState == GameRunning) {
        butAutoMove->setEnabled(true);
        lblState->setText(Player == PlayerX ? QStringLiteral("Schpiler X isch am Zuug")
                                            : QStringLiteral("Schpiler O isch am Zuug"));
    } else {
        butAutoMove->setEnabled(false);
        lblState->setText(ResultText());
    }
    int index = 0;
    for (std::int16_t row = 0; row < BoardSize; ++row) {
        for (std::int16_t column = 0; column < BoardSize; ++column) {
            const std::uint8_t cell = Board[row][column];
            const QString mark = cell == PlayerX   ? QStringLiteral("X")
                                 : cell == PlayerO ? QStringLiteral("O")
                                                   : QString();
            lblBoard[index]->setText(mark);
            lblBoard[index]->SetAccessibleValue(mark.isEmpty() ? QStringLiteral("läär") : mark);
            ++index;
        }
    }
}

void frmMain::PlayAt(std::int16_t row, std::int16_t column) {
    std::int16_t SavedBlockedLines = 0;
    if (!modGame::TryMove(row, column, SavedBlockedLines)) {
        Platform::Beep();
        return;
    }
    Platform::SetMousePointer(Platform::PointerDefault);
    ShowBoard();
    // The cell as the board reads it, "Fäld 5, i de Mitti: X", then the status line.
    const ControlLabel* cell = lblBoard[row * modGame::BoardSize + column];
    lblState->Announce(cell->SpokenName(cell->accessibleName()) + QStringLiteral(". ") +
                       lblState->text());
    if (modGame::GameState == modGame::GameRunning) {
        return;
    }
    // The finished board and the result are on the screen before the dialog beeps: using
    // its label loads it, and its Load beeps, before it is shown.
    Refresh();
    frmFinished::Use().lblFinished->setText(ResultText());
    frmFinished::Use().ShowModal();
}

// The busy mode of the automatic move. Input that arrived during the choice is handled
// while everything is still disabled, so it has no effect. The enabled state is the one
// that takes input only: the choice lasts milliseconds, in which neither a greyed window
// nor forty state changes for a screen reader would tell the player anything.
void frmMain::SetInputEnabled(bool enabled) {
    if (enabled) {
        Platform::DoEvents();
        Platform::SetMousePointer(Platform::PointerDefault);
        // The end of the session may have unloaded and discarded the window meanwhile.
        if (!IsLoaded()) {
            return;
        }
    } else {
        Platform::SetMousePointer(Platform::PointerHourglass);
    }
    EnableInput(this, enabled);
    EnableInput(butNewGame, enabled);
    EnableInput(butAutoMove, enabled);
    EnableInput(butExit, enabled);
    for (ControlLabel* cell : lblBoard) {
        EnableInput(cell, enabled);
    }
}
